#pragma once
// The gameplay window: shows the marks where the player's shots landed.

#include "framework/ui/UIWindow.h"
#include "platform/assets/Fields.h"
#include "platform/assets/References.h"
#include "platform/ui/RectTransform.h"

#include <vector>

namespace Ketch::UI {

class UIWGameplay : public Loomwork::Core::UI::UIWindow {
public:
    /// Activates the first inactive mark at `screenPos` (0..1 on both axes); none when all are in use.
    void ShowShotMarkAt(Platform::Vec2 screenPos);
    void HideAllShotMarks();

    static void Describe(Platform::Assets::Fields<UIWGameplay>& f);

protected:
    void OnShowBegin() override { HideAllShotMarks(); }
    void OnHideBegin() override { HideAllShotMarks(); }

private:
    friend struct UIAuthoring;
    Platform::Ref<Platform::UI::RectTransform> _marksParentRT;
    std::vector<Platform::Ref<Platform::UI::RectTransform>> _shotMarks;
};

} // namespace Ketch::UI
