#pragma once
// Raw input of one frame: pointer events (mouse or touch) and key presses, queued by the host
// (window, scripted replay) and consumed at the input step of the frame. Positions are in window
// pixels with the origin at the bottom left.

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

class Input {
public:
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
    const std::vector<PointerInput>& PointerEvents() const { return _frame; }
    /// The key went down this frame.
    bool KeyDown(Key key) const { return _down[size_t(key)]; }
    /// Latest pointer position and whether a pointer is pressed.
    Vec2 PointerPosition() const { return _position; }
    bool PointerPressed() const { return _pressed; }

    /// Most pointers held down at once at any moment of this frame (a three-finger tap reaches 3).
    int MostPointersDownThisFrame() const { return _mostDown; }
    /// Off: only the first finger down counts; the events of the others are dropped until it lifts.
    void SetMultiTouchEnabled(bool enabled) { _multiTouch = enabled; }
    bool MultiTouchEnabled() const { return _multiTouch; }

    /// The screen size in pixels, as the host reports it.
    Vec2 ScreenSize() const { return _screen; }
    void SetScreenSize(Vec2 size) { _screen = size; }

private:
    std::vector<PointerInput> _pending, _frame;
    std::vector<Key> _pendingKeys;
    std::array<bool, size_t(Key::Count)> _down{};
    Vec2 _position{0.0f};
    bool _pressed = false;
    bool _multiTouch = true;
    std::vector<int> _downPointers;
    int _mostDown = 0;
    Vec2 _screen{540.0f, 960.0f};
};

} // namespace Platform
