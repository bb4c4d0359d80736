#include "platform/app/InputSource.h"

namespace Platform {

InputQueue::InputQueue() {
    _pending.reserve(64);
    _current.reserve(64);
}

void InputQueue::PushPointer(PointerPhase phase, const Vec2& position) {
    _position = position;
    if (phase == PointerPhase::Move) {
        if (!_pressed) return; // a touch screen has no hover
        // Only the latest position of a run of moves matters to a frame.
        if (!_pending.empty() && _pending.back().Phase == PointerPhase::Move) {
            _pending.back().Position = position;
            return;
        }
    } else if ((phase == PointerPhase::Down) == _pressed) {
        return; // a second down without an up, or an up without a down
    }
    _pressed = phase == PointerPhase::Down ? true : phase == PointerPhase::Up ? false : _pressed;
    _pending.push_back({phase, position});
}

void InputQueue::PushKeyDown(Key key) {
    if (key < Key::Count) _keysPending[size_t(key)] = true;
}

void InputQueue::BeginFrame() {
    _current.swap(_pending);
    _pending.clear();
    _keysCurrent = _keysPending;
    _keysPending.fill(false);
}

} // namespace Platform
