#include "platform/core/Input.h"

#include <algorithm>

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
    if (!_multiTouch) {
        // One finger at a time: the first one down owns the pointer until it lifts.
        std::erase_if(_frame, [this](const PointerInput& e) {
            bool owner = !_downPointers.empty() && _downPointers.front() == e.PointerId;
            if (e.Kind == PointerInput::Type::Down && _downPointers.empty()) {
                _downPointers.push_back(e.PointerId);
                return false;
            }
            if (e.Kind == PointerInput::Type::Up && owner) _downPointers.clear();
            return !owner;
        });
        _mostDown = _downPointers.empty() ? 0 : 1;
    } else {
        _mostDown = int(_downPointers.size());
        for (auto& e : _frame) {
            if (e.Kind == PointerInput::Type::Down &&
                std::find(_downPointers.begin(), _downPointers.end(), e.PointerId) == _downPointers.end())
                _downPointers.push_back(e.PointerId);
            if (e.Kind == PointerInput::Type::Up) std::erase(_downPointers, e.PointerId);
            _mostDown = std::max(_mostDown, int(_downPointers.size()));
        }
    }
    for (auto& e : _frame) {
        _position = e.Position;
        if (e.Kind == PointerInput::Type::Down) _pressed = true;
        if (e.Kind == PointerInput::Type::Up) _pressed = false;
    }
}

} // namespace Platform
