#include "game/ui/UIWGameplay.h"

namespace Ketch::UI {

using namespace Platform;
namespace PUI = Platform::UI;

void UIWGameplay::ShowShotMarkAt(Vec2 screenPos) {
    PUI::RectTransform* parent = _marksParentRT.Get();
    if (!parent) return;
    for (const Ref<PUI::RectTransform>& ref : _shotMarks) {
        PUI::RectTransform* mark = ref.Get();
        if (!mark || mark->Object().ActiveSelf()) continue;
        Vec2 size = parent->LocalRect().Size();
        mark->AnchoredPosition = Vec2(screenPos.x * size.x, screenPos.y * size.y);
        mark->Object().SetActive(true);
        return;
    }
}

void UIWGameplay::HideAllShotMarks() {
    for (const Ref<PUI::RectTransform>& ref : _shotMarks)
        if (PUI::RectTransform* mark = ref.Get()) mark->Object().SetActive(false);
}

void UIWGameplay::Describe(Assets::Fields<UIWGameplay>& f) {
    f.Base<UIWindow>()
        .Field("_marksParentRT", &UIWGameplay::_marksParentRT)
        .Field("_shotMarks", &UIWGameplay::_shotMarks);
}

} // namespace Ketch::UI
