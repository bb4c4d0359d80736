#pragma once
// Ref<T>: a weak handle to a scene object or behaviour. Empty when the target is destroyed.
// Copying a Ref copies a shared pointer to the target's life token; the target is never owned.

#include "platform/core/Object.h"

#include <memory>

namespace Platform {

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        // The object's own life, not a same-named method of T (a particle system's IsAlive asks
        // whether particles are alive).
        if (target && static_cast<const Object*>(target)->IsAlive()) {
            _token = target->Token();
            _target = target;
        }
    }
    Ref(T& target) : Ref(&target) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : _token(other.TokenPtr()), _target(other.RawUnchecked()) {}

    /// The target, or null when it is gone.
    T* Get() const { return _token && _token->Target ? _target : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsAlive() const { return Get() != nullptr; }
    void Reset() {
        _token.reset();
        _target = nullptr;
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

    const std::shared_ptr<LifeToken>& TokenPtr() const { return _token; }
    T* RawUnchecked() const { return _target; }

private:
    std::shared_ptr<LifeToken> _token;
    T* _target = nullptr;
};

} // namespace Platform
