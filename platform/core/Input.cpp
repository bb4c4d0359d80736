#include "platform/core/Input.h"

namespace Platform {

namespace {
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

void Input::BeginFrame(double unscaledNow) {
    _frame.swap(_pending);
    _pending.clear();
    _down.fill(false);
    if (Recorder) {
        for (auto& e : _frame)
            Recorder({unscaledNow, false, e, Key::Space});
        for (Key k : _pendingKeys)
            Recorder({unscaledNow, true, {}, k});
    }
    for (Key k : _pendingKeys)
        _down[size_t(k)] = true;
    _pendingKeys.clear();
    for (auto& e : _frame) {
        _position = e.Position;
        if (e.Kind == PointerInput::Type::Down) _pressed = true;
        if (e.Kind == PointerInput::Type::Up) _pressed = false;
    }
}

} // namespace Platform
