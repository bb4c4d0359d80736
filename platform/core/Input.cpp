/*
 * Turns the events queued since the last frame into this frame's samples and the lasting state of
 * each pointer. BeginFrame has to run before the frame's queries: it shows the queue to the
 * recorder, resets the per-frame values, then passes each pointer event through Take, which
 * updates that pointer and copies the result into a sample. The queries then read what it left.
 */
#include "platform/core/Input.h"

#include <algorithm>

namespace Platform {

namespace {
// Indexed by the value of Key, so the order must match the enum and each key before Count needs an
// entry.
constexpr const char* kKeyNames[] = {"Space", "Return", "Escape", "F1"};
}

const char* KeyName(Key key) {
    return key < Key::Count ? kKeyNames[size_t(key)] : "?";
}

bool KeyFromName(std::string_view name, Key& out) {
    for (size_t i = 0; i < size_t(Key::Count); ++i)
        if (name == kKeyNames[i]) {
            out = Key(i);
            return true;
        }
    return false;
}

const PointerState* Input::FindPointer(int pointerId) const {
    for (const PointerState& p : _pointers)
        if (p.PointerId == pointerId) return &p;
    return nullptr;
}

PointerState& Input::Pointer(int pointerId) {
    for (PointerState& p : _pointers)
        if (p.PointerId == pointerId) return p;
    PointerState& p = _pointers.emplace_back();
    p.PointerId = pointerId;
    return p;
}

Vec2 Input::PointerPosition() const {
    return _latest >= 0 ? _pointers[size_t(_latest)].Position : Vec2(0.0f);
}

bool Input::PointerPressed() const {
    return _latest >= 0 && _pointers[size_t(_latest)].Pressed;
}

int Input::PointersDown() const {
    return int(
        std::count_if(_pointers.begin(), _pointers.end(), [](const PointerState& p) { return p.Pressed; }));
}

bool Input::Take(const PointerInput& e, double now, PointerSample& sample) {
    if (!_multiTouch) {
        // One finger at a time: the first one down owns the pointer until it lifts.
        if (_owner < 0 && e.Kind == PointerInput::Type::Down) _owner = e.PointerId;
        // With pointer 0 down, a press of pointer 1 is dropped here; after 0 lifts, moves of 1
        // stay dropped until it presses again.
        if (_owner != e.PointerId) return false;
        if (e.Kind == PointerInput::Type::Up) _owner = -1;
    }
    PointerState& p = Pointer(e.PointerId);
    p.Delta = e.Position - p.Position;
    p.Position = e.Position;
    if (e.Kind == PointerInput::Type::Down) {
        p.Delta = Vec2(0.0f);
        p.PressPosition = e.Position;
        p.PressTime = now;
        p.Pressed = true;
    } else if (e.Kind == PointerInput::Type::Up) {
        p.Pressed = false;
    }
    // Kept as an index, since a later emplace_back may move the array.
    _latest = int(&p - _pointers.data());
    static_cast<PointerState&>(sample) = p;
    sample.Kind = e.Kind;
    return true;
}

void Input::BeginFrame(double unscaledNow) {
    // Swapped out first, so a pointer event pushed while these are handled waits for the next
    // frame.
    _taking.swap(_pending);
    _pending.clear();
    _frame.clear();
    _down.fill(false);
    if (Recorder) {
        for (auto& e : _taking)
            Recorder({unscaledNow, false, e, Key::Space});
        for (Key k : _pendingKeys)
            Recorder({unscaledNow, true, {}, k});
    }
    for (Key k : _pendingKeys)
        _down[size_t(k)] = true;
    _pendingKeys.clear();
    // A pointer that does not move this frame has no motion, as a finger that stays still.
    for (PointerState& p : _pointers)
        p.Delta = Vec2(0.0f);
    // Starts from the pointers still held: two held and one new press give 3, even if all lift
    // later in the frame.
    _mostDown = PointersDown();
    for (const PointerInput& e : _taking) {
        PointerSample sample;
        if (!Take(e, unscaledNow, sample)) continue;
        _frame.push_back(sample);
        _mostDown = std::max(_mostDown, PointersDown());
    }
    _taking.clear();
}

} // namespace Platform
