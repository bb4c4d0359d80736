#include "framework/modules/input/MInput.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/rx/FrameStreams.h"

#include <algorithm>
#include <cmath>

namespace Loomwork::Modules::Input {

using namespace Platform;
using Platform::UI::InputSurface;

namespace {
constexpr float kReferencePixelArea = 1920.0f * 1080.0f;
constexpr double kPointerMovementHold = 0.01; // game seconds
constexpr size_t kLookBackCapacity = 128;     // drag positions waiting for the look-back time
bool Positive(float v) {
    return v >= 0.0f;
} // zero counts as positive
} // namespace

void MInput::Describe(Assets::Fields<MInput>& f) {
    f.Field("_inputImage", &MInput::_inputImage)
        .Field("_tapMaxHoldTime", &MInput::_tapMaxHoldTime)
        .Field("_dJoystickMinInputDistanceFromAnchor", &MInput::_dJoystickMinInputDistanceFromAnchor)
        .Field("_dJoystickMaxInputDistanceFromAnchor", &MInput::_dJoystickMaxInputDistanceFromAnchor)
        .Field("_anchorPointMaxDistance", &MInput::_anchorPointMaxDistance)
        .Field("_useSmoothAnchorMovement", &MInput::_useSmoothAnchorMovement)
        .Field("_anchorPointVelocity", &MInput::_anchorPointVelocity)
        .Field("_sJoystickMinInputDistanceFromAnchor", &MInput::_sJoystickMinInputDistanceFromAnchor)
        .Field("_sJoystickMaxInputDistanceFromAnchor", &MInput::_sJoystickMaxInputDistanceFromAnchor)
        .Field("_usePresetAnchorPosition", &MInput::_usePresetAnchorPosition)
        .Field("_presetAnchor", &MInput::_presetAnchor)
        .Field("_horizontalSwipeSensitivity", &MInput::_horizontalSwipeSensitivity)
        .Field("_verticalSwipeSensitivity", &MInput::_verticalSwipeSensitivity)
        .Field("_directionalSwipeSensitivity", &MInput::_directionalSwipeSensitivity)
        .Field("_secondHorizontalSwipeSensitivity", &MInput::_secondHorizontalSwipeSensitivity)
        .Field("_secondVerticalSwipeSensitivity", &MInput::_secondVerticalSwipeSensitivity)
        .Field("_secondDirectionalSwipeSensitivity", &MInput::_secondDirectionalSwipeSensitivity)
        .Field("_swipeResetDistanceYCoef", &MInput::_swipeResetDistanceYCoef)
        .Field("_swipeResetDistanceXCoef", &MInput::_swipeResetDistanceXCoef)
        .Field("_swipeResetDistance", &MInput::_swipeResetDistance)
        .Field("_pointerPositionTimeAgoTime", &MInput::_pointerPositionTimeAgoTime);
}

Vec2 MInput::Screen() const {
    return Object().GetEngine().GetInput().ScreenSize();
}

void MInput::ScaleReferencePixels() {
    Vec2 screen = Screen();
    float k = screen.x * screen.y / kReferencePixelArea;
    for (float* v : {&_dJoystickMinInputDistanceFromAnchor, &_dJoystickMaxInputDistanceFromAnchor,
                     &_anchorPointMaxDistance, &_anchorPointVelocity, &_sJoystickMinInputDistanceFromAnchor,
                     &_sJoystickMaxInputDistanceFromAnchor, &_swipeResetDistance})
        *v *= k;
    // A zero full-output distance (authored 0, or a screen of no area) would divide by zero when
    // the output is scaled; 1 px keeps the stick usable.
    if (_dJoystickMaxInputDistanceFromAnchor == 0.0f) _dJoystickMaxInputDistanceFromAnchor = 1.0f;
    if (_sJoystickMaxInputDistanceFromAnchor == 0.0f) _sJoystickMaxInputDistanceFromAnchor = 1.0f;
}

Tasks::Task<> MInput::ManagerInitialization() {
    ScaleReferencePixels();
    UI::Image* image = _inputImage.Get();
    if (!image) co_return; // without a surface no gesture is produced
    auto* surface = image->GetComponent<InputSurface>();
    if (!surface) surface = &image->Object().AddComponent<InputSurface>();
    BindSwipes(*surface);
    BindHold(*surface);
    BindTap(*surface);
    BindStaticJoystick(*surface);
    BindPointerMovement(*surface);
    BindDynamicJoystick(*surface);
    BindRawEvents(*surface);
    co_return;
}

void MInput::OnManagerDisable() {
    _swipeTouch = nullptr;
    _movementResetPending = false;
}

Vec2 MInput::JoystickOutput(Vec2 anchor, Vec2 pointer, float dead, float full) {
    Vec2 d = pointer - anchor;
    float distance = glm::length(d);
    // With no dead zone a pointer on the anchor has no direction to normalise.
    if (distance < dead || distance <= 0.0f) return Vec2(0.0f);
    float strength = std::clamp((distance - dead) / (full - dead), 0.0f, 1.0f);
    return d / distance * strength;
}

// ---------------------------------------------------------------------------------------------
// Swipes

void MInput::ResetHorizontal() {
    _horizontalCount = 0;
    _lastHorizontal = SwipeDirection::None;
    _startX = _currentPointerPosition.Value().x;
}

void MInput::ResetVertical() {
    _verticalCount = 0;
    _lastVertical = SwipeDirection::None;
    _startY = _currentPointerPosition.Value().y;
}

void MInput::ResetDirectional() {
    _directionalCount = 0;
    _directionalStart = _currentPointerPosition.Value();
    _lastDirectionalMotion = Vec2(0.0f);
}

void MInput::BindSwipes(InputSurface& s) {
    // The look-back position: every drag position comes back after the look-back time.
    // (kept in a ring of its own, drained each frame below, so a drag allocates nothing).
    _lookBack.assign(kLookBackCapacity, LookBack{});
    _lookBackFirst = _lookBackCount = 0;

    s.PointerDown
        .Subscribe([this](Event e) {
            Vec2 p = e->Position;
            _currentPointerPosition.SetValue(p);
            _pointerPositionTimeAgo.SetValue(p);
            _horizontalCount = _verticalCount = _directionalCount = 0;
            _startX = p.x;
            _startY = p.y;
            _directionalStart = p;
            _swipeTouch = e;
        })
        .AddTo(LifetimeDisposables);

    s.Drag
        .Subscribe([this](Event e) {
            Vec2 p = e->Position;
            Vec2 d = e->Delta;
            // Direction tracking: a turn restarts the stroke where the finger is.
            if ((d.x > 0 && _lastHorizontal != SwipeDirection::Right) ||
                (d.x < 0 && _lastHorizontal != SwipeDirection::Left))
                ResetHorizontal();
            _lastHorizontal = d.x > 0 ? SwipeDirection::Right : SwipeDirection::Left;
            if ((d.y > 0 && _lastVertical != SwipeDirection::Up) ||
                (d.y < 0 && _lastVertical != SwipeDirection::Down))
                ResetVertical();
            _lastVertical = d.y > 0 ? SwipeDirection::Up : SwipeDirection::Down;
            if (_lastDirectionalMotion != Vec2(0.0f) &&
                (Positive(d.x) != Positive(_lastDirectionalMotion.x) ||
                 Positive(d.y) != Positive(_lastDirectionalMotion.y)))
                ResetDirectional();
            _lastDirectionalMotion = d;

            PushLookBack(p);

            _currentPointerPosition.SetValue(p);
            const float width = Screen().x, height = Screen().y;
            float hs =
                _horizontalCount == 0 ? _horizontalSwipeSensitivity : _secondHorizontalSwipeSensitivity;
            if (std::abs(p.x - _startX) >= (1.0f - hs) * width) {
                (p.x > _startX ? OnSwipeRight : OnSwipeLeft).OnNext();
                ++_horizontalCount;
                _startX = p.x;
            }
            float vt = _verticalCount == 0 ? (1.0f - _verticalSwipeSensitivity) * width
                       : _secondVerticalSwipeSensitivity == 0.0f
                           ? height
                           : (1.0f - _secondVerticalSwipeSensitivity) * width;
            if (std::abs(p.y - _startY) >= vt) {
                (p.y > _startY ? OnSwipeUp : OnSwipeDown).OnNext();
                ++_verticalCount;
                _startY = p.y;
            }
            float ds =
                _directionalCount == 0 ? _directionalSwipeSensitivity : _secondDirectionalSwipeSensitivity;
            Vec2 toP = p - _directionalStart;
            float dist = glm::length(toP);
            if (dist >= (1.0f - ds) * width && dist > 0.0f) {
                OnSwipe.OnNext(toP / dist);
                ++_directionalCount;
                _directionalStart = p;
            }
        })
        .AddTo(LifetimeDisposables);

    s.PointerUp
        .Subscribe([this](Event e) {
            _currentPointerPosition.SetValue(e->Position);
            _swipeTouch = nullptr;
        })
        .AddTo(LifetimeDisposables);
    // While a touch is held, a stroke that slowed down starts again where the finger is. One
    // subscription for every touch, so holding costs no allocation.
    Rx::EveryTick()
        .Subscribe([this] {
            if (_swipeTouch) {
                if (std::abs(_currentPointerPosition.Value().x - _pointerPositionTimeAgo.Value().x) <
                    _swipeResetDistance)
                    ResetHorizontal();
                if (std::abs(_currentPointerPosition.Value().y - _pointerPositionTimeAgo.Value().y) <
                    _swipeResetDistance)
                    ResetVertical();
                Vec2 d = _swipeTouch->Delta;
                float a = d.y * _swipeResetDistanceYCoef, b = d.x * _swipeResetDistanceXCoef;
                if (a * a + b * b < _swipeResetDistance * _swipeResetDistance) ResetDirectional();
            }
            DeliverLookBack();
        })
        .AddTo(LifetimeDisposables);
}

void MInput::PushLookBack(Vec2 position) {
    if (_lookBackCount == _lookBack.size()) {
        // Full (a very high frame rate): double it, oldest first.
        std::vector<LookBack> grown(std::max<size_t>(_lookBack.size() * 2, kLookBackCapacity));
        for (size_t i = 0; i < _lookBackCount; ++i)
            grown[i] = _lookBack[(_lookBackFirst + i) % _lookBack.size()];
        _lookBack = std::move(grown);
        _lookBackFirst = 0;
    }
    _lookBack[(_lookBackFirst + _lookBackCount) % _lookBack.size()] = {
        GameTime().TotalTime() + double(_pointerPositionTimeAgoTime), position};
    ++_lookBackCount;
}

void MInput::DeliverLookBack() {
    const double now = GameTime().TotalTime();
    while (_lookBackCount > 0 && now + 1e-6 >= _lookBack[_lookBackFirst].Due) {
        const Vec2 p = _lookBack[_lookBackFirst].Position;
        _lookBackFirst = (_lookBackFirst + 1) % _lookBack.size();
        --_lookBackCount;
        _pointerPositionTimeAgo.SetValue(p);
    }
}

// ---------------------------------------------------------------------------------------------
// Hold and tap

void MInput::BindHold(InputSurface& s) {
    s.PointerDown
        .Subscribe([this](Event) {
            OnHoldStarted.OnNext();
            IsPressed.SetValue(true);
            _pressGameTime = GameTime().TotalTime();
        })
        .AddTo(LifetimeDisposables);
    s.PointerUp
        .Subscribe([this](Event) {
            OnHoldReleased.OnNext(float(GameTime().TotalTime() - _pressGameTime));
            IsPressed.SetValue(false);
        })
        .AddTo(LifetimeDisposables);
}

void MInput::BindTap(InputSurface& s) {
    // The press's real time is the pointer's own (the engine input notes it at the press).
    s.PointerUp
        .Subscribe([this](Event e) {
            if (GameTime().UnscaledTotalTime() - e->PressTime > _tapMaxHoldTime + 1e-6) return;
            Vec2 p = e->Position;
            OnTap.OnNext();
            OnTapWithPosition.OnNext(p);
            if (p.x > float(int(Screen().x) / 2))
                OnRightTap.OnNext();
            else
                OnLeftTap.OnNext();
        })
        .AddTo(LifetimeDisposables);
}

// ---------------------------------------------------------------------------------------------
// Joysticks

void MInput::BindStaticJoystick(InputSurface& s) {
    StaticJoystickInputActive.SetValue(false);
    auto output = [this](Vec2 p) {
        CurrentStaticJoystickInput.SetValue(JoystickOutput(
            _staticAnchor, p, _sJoystickMinInputDistanceFromAnchor, _sJoystickMaxInputDistanceFromAnchor));
    };
    if (_usePresetAnchorPosition) {
        // The fixed stick is drawn before any touch, so its anchor is known from the start.
        auto readAnchor = [this] {
            if (auto* anchor = _presetAnchor.Get()) _staticAnchor = anchor->AnchoredPosition;
            StaticJoystickInputStartPoint.SetValue(_staticAnchor);
        };
        readAnchor();
        s.PointerDown
            .Subscribe([this, readAnchor, output](Event e) {
                readAnchor();
                output(e->Position);
                StaticJoystickInputActive.SetValue(true);
            })
            .AddTo(LifetimeDisposables);
        s.PointerUp.Subscribe([this](Event) { StaticJoystickInputActive.SetValue(false); })
            .AddTo(LifetimeDisposables);
    } else {
        s.PointerDown
            .Subscribe([this](Event e) {
                _staticAnchor = e->Position;
                StaticJoystickInputStartPoint.SetValue(_staticAnchor);
            })
            .AddTo(LifetimeDisposables);
        s.BeginDrag.Subscribe([this](Event) { StaticJoystickInputActive.SetValue(true); })
            .AddTo(LifetimeDisposables);
        s.EndDrag.Subscribe([this](Event) { StaticJoystickInputActive.SetValue(false); })
            .AddTo(LifetimeDisposables);
    }
    s.Drag.Subscribe([output](Event e) { output(e->Position); }).AddTo(LifetimeDisposables);
}

void MInput::BindDynamicJoystick(InputSurface& s) {
    DynamicJoystickInputActive.SetValue(false);
    s.PointerDown
        .Subscribe([this](Event e) {
            _dynamicAnchor = e->Position;
            _dynamicPointer = e->Position;
            DynamicJoystickInputStartPoint.SetValue(_dynamicAnchor);
        })
        .AddTo(LifetimeDisposables);
    s.BeginDrag.Subscribe([this](Event) { DynamicJoystickInputActive.SetValue(true); })
        .AddTo(LifetimeDisposables);
    s.Drag
        .Subscribe([this](Event e) {
            _dynamicPointer = e->Position;
            if (!_useSmoothAnchorMovement &&
                glm::distance(_dynamicPointer, _dynamicAnchor) > _anchorPointMaxDistance)
                _dynamicAnchor = _dynamicPointer + glm::normalize(_dynamicAnchor - _dynamicPointer) *
                                                       (_anchorPointMaxDistance * 0.5f);
            CurrentDynamicJoystickInput.SetValue(JoystickOutput(_dynamicAnchor, _dynamicPointer,
                                                                _dJoystickMinInputDistanceFromAnchor,
                                                                _dJoystickMaxInputDistanceFromAnchor));
            DynamicJoystickInputStartPoint.SetValue(_dynamicAnchor);
        })
        .AddTo(LifetimeDisposables);
    if (_useSmoothAnchorMovement)
        Rx::EveryTick()
            .Subscribe([this] {
                if (!DynamicJoystickInputActive.Value()) return;
                Vec2 d = _dynamicPointer - _dynamicAnchor;
                float distance = glm::length(d);
                if (distance > _anchorPointMaxDistance) {
                    // A speed on real time, so the catch-up looks the same at any frame rate.
                    const float step = _anchorPointVelocity * GameTime().UnscaledDeltaTime();
                    _dynamicAnchor += d / distance * std::min(step, distance - _anchorPointMaxDistance);
                    DynamicJoystickInputStartPoint.SetValue(_dynamicAnchor);
                }
            })
            .AddTo(LifetimeDisposables);
    s.EndDrag
        .Subscribe([this](Event) {
            CurrentDynamicJoystickInput.SetValue(Vec2(0.0f));
            DynamicJoystickInputActive.SetValue(false);
        })
        .AddTo(LifetimeDisposables);
}

// ---------------------------------------------------------------------------------------------
// Pointer movement and raw events

void MInput::BindPointerMovement(InputSurface& s) {
    s.PointerDown.Subscribe([this](Event e) { _previousPointer = e->Position; }).AddTo(LifetimeDisposables);
    s.Drag
        .Subscribe([this](Event e) {
            CurrentPointerMovement.SetValue(e->Position - _previousPointer);
            _previousPointer = e->Position;
            _movementResetAt = GameTime().TotalTime() + kPointerMovementHold;
            _movementResetPending = true;
        })
        .AddTo(LifetimeDisposables);
    s.PointerUp
        .Subscribe([this](Event) {
            _movementResetPending = false;
            CurrentPointerMovement.SetValue(Vec2(0.0f));
        })
        .AddTo(LifetimeDisposables);
    // A finger that stops moving reads as no movement once the hold time has passed (game time).
    Rx::EveryTick()
        .Subscribe([this] {
            if (!_movementResetPending || GameTime().TotalTime() < _movementResetAt) return;
            _movementResetPending = false;
            CurrentPointerMovement.SetValue(Vec2(0.0f));
        })
        .AddTo(LifetimeDisposables);
}

void MInput::BindRawEvents(InputSurface& s) {
    s.PointerDown.Subscribe([this](Event e) { OnPointerDown.OnNext(e->Position); })
        .AddTo(LifetimeDisposables);
    s.PointerUp.Subscribe([this](Event e) { OnPointerUp.OnNext(e->Position); }).AddTo(LifetimeDisposables);
    s.BeginDrag
        .Subscribe([this](Event e) {
            _dragStart = e->Position;
            OnDragBegin.OnNext(e->Position);
        })
        .AddTo(LifetimeDisposables);
    s.Drag
        .Subscribe([this](Event e) {
            OnDrag.OnNext(e->Position);
            DragMovement.OnNext(e->Position - _dragStart);
            _dragStart = e->Position;
        })
        .AddTo(LifetimeDisposables);
    s.EndDrag.Subscribe([this](Event e) { OnDragEnd.OnNext(e->Position); }).AddTo(LifetimeDisposables);
}

} // namespace Loomwork::Modules::Input
