#pragma once
// Raw pointer and key input as the host received it, for the UI module to route. Positions are
// pixels of the drawing surface (framebuffer pixels on high-DPI screens) with the origin at the
// bottom-left, the same as Camera::ScreenPointToRay takes. The left mouse button stands in for a
// touch. Everything is per frame: the host moves what arrived since the last frame into view
// just before the frame runs.

#include "platform/math/Math.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace Platform {

enum class PointerPhase : uint8_t { Down, Move, Up };

struct PointerEvent {
    PointerPhase Phase;
    Vec2 Position; // pixels, origin bottom-left
};

enum class Key : uint8_t { Space, Return, Escape, F1, Count };

class InputSource {
public:
    virtual ~InputSource() = default;
    /// This frame's pointer events in arrival order (moves only while pressed).
    virtual std::span<const PointerEvent> PointerEvents() const = 0;
    /// The key went down during the last frame (repeats do not count).
    virtual bool KeyWentDown(Key key) const = 0;
    virtual bool PointerPressed() const = 0;
    /// Where the pointer was last seen.
    virtual Vec2 PointerPosition() const = 0;
};

/// The queue both hosts fill (a window from its callbacks, a headless run from replayed input).
class InputQueue final : public InputSource {
public:
    InputQueue();

    void PushPointer(PointerPhase phase, const Vec2& position);
    void PushKeyDown(Key key);
    /// Makes what arrived since the last call this frame's input.
    void BeginFrame();

    std::span<const PointerEvent> PointerEvents() const override { return _current; }
    bool KeyWentDown(Key key) const override { return _keysCurrent[size_t(key)]; }
    bool PointerPressed() const override { return _pressed; }
    Vec2 PointerPosition() const override { return _position; }

private:
    std::vector<PointerEvent> _pending;
    std::vector<PointerEvent> _current;
    std::array<bool, size_t(Key::Count)> _keysPending{};
    std::array<bool, size_t(Key::Count)> _keysCurrent{};
    bool _pressed = false;
    Vec2 _position{0.0f};
};

} // namespace Platform
