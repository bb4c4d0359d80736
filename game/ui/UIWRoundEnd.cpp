#include "game/ui/UIWRoundEnd.h"
// Placeholder bodies so the game links while the real implementation is written.

namespace Ketch::UI {

Platform::Tasks::Task<> UIWRoundEnd::OnCreation() {
    return {};
}
void UIWRoundEnd::OnShowBegin() {}
void UIWRoundEnd::OnShowEnd() {}
void UIWRoundEnd::OnHideEnd() {}
void UIWRoundEnd::Describe(Platform::Assets::Fields<UIWRoundEnd>& f) {
    f.Base<UIWindow>();
}

} // namespace Ketch::UI
