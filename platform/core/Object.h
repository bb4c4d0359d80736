#pragma once
// Base of everything that lives in a scene (scene objects and behaviours). An object owns a small
// shared life token; weak handles (Ref<T>) hold the token, so a handle to a destroyed object reads
// empty at once, and the object itself may be freed later at the end of the frame.

#include <memory>
#include <string>

namespace Platform {

class Object;

struct LifeToken {
    Object* Target = nullptr; // null once the object is destroyed
};

class Object {
public:
    Object() : _token(std::make_shared<LifeToken>(LifeToken{this})) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { _token->Target = nullptr; }

    /// False from the moment Destroy is called, even before the memory is released.
    bool IsAlive() const { return _token->Target != nullptr; }

    const std::shared_ptr<LifeToken>& Token() const { return _token; }

protected:
    void MarkDestroyed() { _token->Target = nullptr; }

private:
    std::shared_ptr<LifeToken> _token;
};

} // namespace Platform
