#pragma once
// Raw input of one frame: pointer events (mouse or touch) and key presses, queued by the host
// (window, scripted replay) and consumed at the input step of the frame. Positions are in window
// pixels with the origin at the bottom left. The state of every pointer (where it is, how it
// moved, where and when it was pressed) is kept here and nowhere else: the UI's pointer events
// and the gestures above them read it.

#include "platform/math/Math.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

enum class Key { Space, Return, Escape, F1, Count };

const char* KeyName(Key key);
/// False when the name is not a key we know.
bool KeyFromName(std::string_view name, Key& out);

struct PointerInput {
    enum class Type { Down, Move, Up };
    Type Kind = Type::Down;
    int PointerId = 0;
    Vec2 Position{0.0f};
};

/// One pointer as its latest event left it.
struct PointerState {
    int PointerId = 0;
    Vec2 Position{0.0f};
    Vec2 Delta{0.0f}; // since the pointer's previous event; zero on a press, and on a frame it did not move
    Vec2 PressPosition{0.0f};
    double PressTime = 0.0; // unscaled seconds
    bool Pressed = false;
};

/// A pointer event of this frame, with the pointer's state right after it.
struct PointerSample : PointerState {
    PointerInput::Type Kind = PointerInput::Type::Down;
};

class Input {
public:
    // Room for a busy frame's events up front, so input in play allocates nothing.
    Input() {
        for (auto* list : {&_pending, &_taking})
            list->reserve(32);
        _frame.reserve(32);
        _pendingKeys.reserve(16);
        _pointers.reserve(10);
    }

    // Host side.
    void PushPointer(const PointerInput& event) { _pending.push_back(event); }
    void PushKey(Key key) { _pendingKeys.push_back(key); }
    /// Sees every raw event when its frame takes it, with that frame's unscaled time (recording).
    struct Recorded {
        double Time;
        bool IsKey;
        PointerInput Pointer;
        Key KeyPressed;
    };
    std::function<void(const Recorded&)> Recorder;

    // Engine side: moves the pending events into this frame's lists.
    void BeginFrame(double unscaledNow);

    // Frame side.
    /// This frame's pointer events in the order they came.
    const std::vector<PointerSample>& PointerEvents() const { return _frame; }
    /// A pointer's state after this frame's events; null for one never seen.
    const PointerState* FindPointer(int pointerId) const;
    /// The key went down this frame.
    bool KeyDown(Key key) const { return _down[size_t(key)]; }
    /// The position of the pointer of the latest event, and whether it is pressed.
    Vec2 PointerPosition() const;
    bool PointerPressed() const;

    /// Most pointers held down at once at any moment of this frame (a three-finger tap reaches 3).
    int MostPointersDownThisFrame() const { return _mostDown; }
    /// Off: only the first finger down counts; the events of the others are dropped until it lifts.
    void SetMultiTouchEnabled(bool enabled) { _multiTouch = enabled; }
    bool MultiTouchEnabled() const { return _multiTouch; }

    /// The screen size in pixels, as the host reports it.
    Vec2 ScreenSize() const { return _screen; }
    void SetScreenSize(Vec2 size) { _screen = size; }

private:
    /// Applies one event to its pointer; false when one-finger mode drops it.
    bool Take(const PointerInput& event, double now, PointerSample& sample);
    PointerState& Pointer(int pointerId);
    int PointersDown() const;

    std::vector<PointerInput> _pending, _taking;
    std::vector<PointerSample> _frame;
    std::vector<Key> _pendingKeys;
    std::array<bool, size_t(Key::Count)> _down{};
    std::vector<PointerState> _pointers; // every pointer seen, in the order first seen
    int _latest = -1;                    // index of the pointer of the latest event
    int _owner = -1;                     // one-finger mode: the pointer id that owns the touch
    bool _multiTouch = true;
    int _mostDown = 0;
    Vec2 _screen{540.0f, 960.0f};
};

} // namespace Platform
