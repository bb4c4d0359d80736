#pragma once
// Turns the raw pointer events of one full-screen input surface into gesture streams and state:
// taps (with left and right halves), holds, four-way and free-direction swipes, a static and a
// dynamic virtual joystick, pointer movement and the raw events. Gameplay and UI never read
// touches directly; they resolve MInput and subscribe. Positions are screen pixels; distances
// marked "reference pixels" are authored for a 1920 x 1080 screen and scaled by pixel area.

#include "framework/core/managers/Manager.h"
#include "platform/assets/Fields.h"
#include "platform/assets/References.h"
#include "platform/rx/ReactiveProperty.h"
#include "platform/rx/Subject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputSurface.h"

#include <vector>

namespace Loomwork::Modules::Input {

using Platform::Vec2;

class MInput : public Core::ManagersCore::Manager<MInput> {
public:
    enum class SwipeDirection { None = 0, Right = 1, Left = 2, Up = 3, Down = 4 };

    // Output streams and state.
    Platform::Rx::Subject<> OnTap, OnLeftTap, OnRightTap;
    Platform::Rx::Subject<Vec2> OnTapWithPosition;
    Platform::Rx::Subject<Vec2> OnSwipe;
    Platform::Rx::Subject<> OnSwipeUp, OnSwipeDown, OnSwipeLeft, OnSwipeRight;
    Platform::Rx::Subject<> OnHoldStarted;
    Platform::Rx::Subject<float> OnHoldReleased;
    Platform::Rx::ReactiveProperty<bool> IsPressed{false};
    Platform::Rx::ReactiveProperty<Vec2> CurrentPointerMovement{Vec2(0.0f)};
    Platform::Rx::ReactiveProperty<bool> StaticJoystickInputActive{false};
    Platform::Rx::ReactiveProperty<Vec2> StaticJoystickInputStartPoint{Vec2(0.0f)};
    Platform::Rx::ReactiveProperty<Vec2> CurrentStaticJoystickInput{Vec2(0.0f)};
    Platform::Rx::ReactiveProperty<bool> DynamicJoystickInputActive{false};
    Platform::Rx::ReactiveProperty<Vec2> DynamicJoystickInputStartPoint{Vec2(0.0f)};
    Platform::Rx::ReactiveProperty<Vec2> CurrentDynamicJoystickInput{Vec2(0.0f)};
    Platform::Rx::Subject<Vec2> OnPointerDown, OnPointerUp, OnDragBegin, OnDrag, OnDragEnd;
    Platform::Rx::Subject<Vec2> DragMovement;
    bool StaticJoystickUsePresetAnchorPosition() const { return _usePresetAnchorPosition; }

    static void Describe(Platform::Assets::Fields<MInput>& f);

protected:
    Platform::Tasks::Task<> ManagerInitialization() override;
    void OnManagerDisable() override;

private:
    friend struct MInputSettings; // tests and content set the authored fields through it

    // Settings (authored on the manager).
    Platform::Ref<Platform::UI::Image> _inputImage;
    float _tapMaxHoldTime = 1.0f;
    float _dJoystickMinInputDistanceFromAnchor = 10;
    float _dJoystickMaxInputDistanceFromAnchor = 150;
    float _anchorPointMaxDistance = 180;
    bool _useSmoothAnchorMovement = true;
    float _anchorPointVelocity = 420; // reference pixels per second (real time)
    float _sJoystickMinInputDistanceFromAnchor = 10;
    float _sJoystickMaxInputDistanceFromAnchor = 150;
    bool _usePresetAnchorPosition = false;
    Platform::Ref<Platform::UI::RectTransform> _presetAnchor;
    float _horizontalSwipeSensitivity = 0.7f;
    float _verticalSwipeSensitivity = 0.7f;
    float _directionalSwipeSensitivity = 0.6f;
    float _secondHorizontalSwipeSensitivity = 0.55f;
    float _secondVerticalSwipeSensitivity = 0.55f;
    float _secondDirectionalSwipeSensitivity = 0.5f;
    float _swipeResetDistanceYCoef = 1.0f;
    float _swipeResetDistanceXCoef = 0.6f;
    float _swipeResetDistance = 100;
    float _pointerPositionTimeAgoTime = 0.5f;

    using Event = Platform::UI::PointerEventData*;
    Vec2 Screen() const;
    void ScaleReferencePixels();
    void BindSwipes(Platform::UI::InputSurface& s);
    void BindHold(Platform::UI::InputSurface& s);
    void BindTap(Platform::UI::InputSurface& s);
    void BindStaticJoystick(Platform::UI::InputSurface& s);
    void BindPointerMovement(Platform::UI::InputSurface& s);
    void BindDynamicJoystick(Platform::UI::InputSurface& s);
    void BindRawEvents(Platform::UI::InputSurface& s);
    void ResetHorizontal();
    void ResetVertical();
    void ResetDirectional();
    static Vec2 JoystickOutput(Vec2 anchor, Vec2 pointer, float dead, float full);

    // Swipe state.
    int _horizontalCount = 0, _verticalCount = 0, _directionalCount = 0;
    float _startX = 0, _startY = 0;
    Vec2 _directionalStart{0.0f};
    SwipeDirection _lastHorizontal = SwipeDirection::None, _lastVertical = SwipeDirection::None;
    Vec2 _lastDirectionalMotion{0.0f};
    Platform::Rx::ReactiveProperty<Vec2> _currentPointerPosition{Vec2(0.0f)};
    Platform::Rx::ReactiveProperty<Vec2> _pointerPositionTimeAgo{Vec2(0.0f)};
    struct LookBack {
        double Due = 0.0; // game time when the position comes back
        Vec2 Position{0.0f};
    };
    void PushLookBack(Vec2 position);
    void DeliverLookBack();
    std::vector<LookBack> _lookBack; // a ring
    size_t _lookBackFirst = 0, _lookBackCount = 0;
    Event _swipeTouch = nullptr; // the held touch whose strokes are checked each frame

    // Hold.
    double _pressGameTime = 0.0;
    // Joysticks and movement.
    Vec2 _staticAnchor{0.0f};
    Vec2 _dynamicAnchor{0.0f};
    Vec2 _dynamicPointer{0.0f};
    Vec2 _previousPointer{0.0f};
    Vec2 _dragStart{0.0f};
    double _movementResetAt = 0.0; // game time when the pointer movement reads zero again
    bool _movementResetPending = false;
};

} // namespace Loomwork::Modules::Input
