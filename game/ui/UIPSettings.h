#pragma once
// The settings corner: a button that unfolds sound and vibration switches and a rate-us button.
// Folded up every time it is shown; the icons' colours follow the switches for the panel's life.

#include "framework/ui/UIPanel.h"
#include "platform/assets/Fields.h"
#include "platform/assets/References.h"
#include "platform/rx/DisposableBag.h"
#include "platform/rx/ReactiveProperty.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace Ketch::AppManagers {
class MData;
}

namespace Ketch::UI {

class UIPSettings : public Loomwork::Core::UI::UIWindowDependentPanel {
public:
    bool IsOpened() const { return _isOpened; }

    static void Describe(Platform::Assets::Fields<UIPSettings>& f);

protected:
    Platform::Tasks::Task<> OnCreation() override;
    void OnShowBegin() override;
    void OnShowEnd() override;

private:
    friend struct UIAuthoring;
    void BindIcon(const Platform::Rx::ReactiveProperty<bool>& enabled,
                  const Platform::Ref<Platform::UI::Image>& icon);

    Platform::Ref<Platform::UI::Button> _settingsButton;
    Platform::Ref<Platform::SceneObject> _openedPart;
    Platform::Ref<Platform::UI::Button> _soundButton;
    Platform::Ref<Platform::UI::Image> _soundIcon;
    Platform::Ref<Platform::UI::Button> _vibrationButton;
    Platform::Ref<Platform::UI::Image> _vibrationIcon;
    Platform::Ref<Platform::UI::Button> _rateUsButton;
    Platform::Color _enabledIconColor{1.0f};
    Platform::Color _disabledIconColor{1.0f, 1.0f, 1.0f, 0.35f};
    AppManagers::MData* _data = nullptr;
    bool _isOpened = false;
    Platform::Rx::DisposableBag _lifetime; // the icon bindings
};

} // namespace Ketch::UI
