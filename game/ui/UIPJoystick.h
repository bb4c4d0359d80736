#pragma once
// Shows the joystick widget from the input manager's joystick streams, in one of three ways:
// dynamic (appears under the finger and follows it), static at the authored anchor, or static
// where the first touch landed.

#include "framework/modules/input/MInput.h"
#include "framework/ui/UIPanel.h"
#include "game/ui/UIElementJoystick.h"
#include "platform/assets/Fields.h"
#include "platform/assets/References.h"

namespace Ketch::UI {

class UIPJoystick : public Loomwork::Core::UI::UIWindowDependentPanel {
public:
    UIElementJoystick* Joystick() const { return _joystickElement.Get(); }

    static void Describe(Platform::Assets::Fields<UIPJoystick>& f);

protected:
    Platform::Tasks::Task<> OnCreation() override;
    void OnShowBegin() override;
    void OnShowEnd() override;

private:
    friend struct UIAuthoring;
    void BindDynamicVariant(Loomwork::Modules::Input::MInput& input);
    void BindStaticOnFixedPositionVariant(Loomwork::Modules::Input::MInput& input);
    void BindStaticOnFirstTouchPositionVariant(Loomwork::Modules::Input::MInput& input);

    Platform::Ref<UIElementJoystick> _joystickElement;
    bool _dynamicVariant = true;
    Platform::Ref<Loomwork::Modules::Input::MInput> _input;
};

} // namespace Ketch::UI
