#include "game/ui/UIWGameplay.h"
// Placeholder bodies so the game links while the real implementation is written.

namespace Ketch::UI {

void UIWGameplay::ShowShotMarkAt(Platform::Vec2) {}
void UIWGameplay::HideAllShotMarks() {}
void UIWGameplay::Describe(Platform::Assets::Fields<UIWGameplay>& f) {
    f.Base<UIWindow>();
}

} // namespace Ketch::UI
