#include "game/ui/UIPJoystick.h"

#include "framework/core/managers/Managers.h"

namespace Ketch::UI {

using namespace Platform;
using Loomwork::Core::ManagersCore::Managers;
using Loomwork::Modules::Input::MInput;

Tasks::Task<> UIPJoystick::OnCreation() {
    MInput* input = co_await Managers::ResolveAsync<MInput>();
    _input = Ref<MInput>(input);
}

void UIPJoystick::OnShowBegin() {
    if (UIElementJoystick* j = _joystickElement.Get()) j->HideJoystick();
}

void UIPJoystick::OnShowEnd() {
    MInput* input = _input.Get();
    if (!input || !_joystickElement) return;
    if (_dynamicVariant)
        BindDynamicVariant(*input);
    else if (input->StaticJoystickUsePresetAnchorPosition())
        BindStaticOnFixedPositionVariant(*input);
    else
        BindStaticOnFirstTouchPositionVariant(*input);
}

// The callbacks below live in the show-time bag, which ends before the panel or the manager goes.

void UIPJoystick::BindDynamicVariant(MInput& input) {
    Rx::DisposableBag& bag = ShowtimeDisposables();
    Ref<UIElementJoystick> joystick = _joystickElement;
    joystick->HideJoystick();
    MInput* in = &input;
    input.DynamicJoystickInputActive
        .Subscribe([joystick, in](bool active) {
            if (UIElementJoystick* j = joystick.Get()) {
                if (active)
                    j->ShowJoystick(in->DynamicJoystickInputStartPoint.Value());
                else
                    j->HideJoystick();
            }
        })
        .AddTo(bag);
    // The anchor follows the finger once it pulls too far.
    input.DynamicJoystickInputStartPoint
        .Subscribe([joystick](Vec2 anchor) {
            if (UIElementJoystick* j = joystick.Get()) j->SetPosition(anchor);
        })
        .AddTo(bag);
    input.CurrentDynamicJoystickInput
        .Subscribe([joystick](Vec2 v) {
            if (UIElementJoystick* j = joystick.Get()) j->SetHandle(v);
        })
        .AddTo(bag);
}

void UIPJoystick::BindStaticOnFixedPositionVariant(MInput& input) {
    Rx::DisposableBag& bag = ShowtimeDisposables();
    Ref<UIElementJoystick> joystick = _joystickElement;
    joystick->ShowJoystick(input.StaticJoystickInputStartPoint.Value());
    input.CurrentStaticJoystickInput
        .Subscribe([joystick](Vec2 v) {
            if (UIElementJoystick* j = joystick.Get()) j->SetHandle(v);
        })
        .AddTo(bag);
    input.StaticJoystickInputActive.AsObservable()
        .Where([](bool active) { return !active; })
        .Subscribe([joystick](bool) {
            if (UIElementJoystick* j = joystick.Get()) j->SetHandle(Vec2(0.0f));
        })
        .AddTo(bag);
}

void UIPJoystick::BindStaticOnFirstTouchPositionVariant(MInput& input) {
    Rx::DisposableBag& bag = ShowtimeDisposables();
    Ref<UIElementJoystick> joystick = _joystickElement;
    joystick->HideJoystick();
    MInput* in = &input;
    input.StaticJoystickInputActive
        .Subscribe([joystick, in](bool active) {
            if (UIElementJoystick* j = joystick.Get()) {
                if (active)
                    j->ShowJoystick(in->StaticJoystickInputStartPoint.Value());
                else
                    j->HideJoystick();
            }
        })
        .AddTo(bag);
    input.CurrentStaticJoystickInput
        .Subscribe([joystick](Vec2 v) {
            if (UIElementJoystick* j = joystick.Get()) j->SetHandle(v);
        })
        .AddTo(bag);
}

void UIPJoystick::Describe(Assets::Fields<UIPJoystick>& f) {
    f.Base<UIWindowDependentPanel>()
        .Field("_joystickElement", &UIPJoystick::_joystickElement)
        .Field("_dynamicVariant", &UIPJoystick::_dynamicVariant);
}

} // namespace Ketch::UI
