#pragma once
// A script attached to a scene object. The engine calls the handlers below, named by what
// happens; see docs/ARCHITECTURE.md §3 for the order within a frame. Handlers are public virtuals
// so the engine can tell at AddComponent<T>() time which ones a type overrides: only those join the
// per-frame dispatch lists, so a behaviour without OnTick costs nothing per frame.

#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeName.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace Platform {

class SceneObject;
class Transform;
class Engine;

/// Something a behaviour carries that must stop when the behaviour stops being active
/// (frame routines use this).
class BehaviourAttachment {
public:
    virtual ~BehaviourAttachment() = default;
    virtual void OnOwnerDeactivated() = 0;
};

enum HandlerBits : uint8_t {
    kHandlerFirstTick = 1 << 0,
    kHandlerTick = 1 << 1,
    kHandlerPhysicsStep = 1 << 2,
    kHandlerLateTick = 1 << 3,
};

class Behaviour : public Object {
public:
    Behaviour() = default;
    ~Behaviour() override;

    // Engine handlers.
    virtual void OnCreate() {}
    virtual void OnActivate() {}
    virtual void OnFirstTick() {}
    virtual void OnTick() {}
    virtual void OnPhysicsStep() {}
    virtual void OnLateTick() {}
    virtual void OnDeactivate() {}
    virtual void OnDestroy() {}
    virtual void OnQuit() {}

    SceneObject& Object() const { return *_object; }
    /// False while the behaviour is being constructed, before it is attached to its object.
    bool HasObject() const { return _object != nullptr; }
    Transform& GetTransform() const;
    const std::string& Name() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    /// Enabled and its object active in the hierarchy.
    bool IsActive() const { return _active; }
    /// How many times it has stopped being active (its coroutines stop at the next change).
    uint32_t Deactivations() const { return _deactivations; }

    /// The concrete type's identity and names.
    TypeId GetTypeId() const { return TypeId(typeid(*this)); }
    std::string TypeQualifiedName() const { return QualifiedTypeName(typeid(*this)); }

    /// The attachment slot for frame routines (owned; told when this behaviour deactivates).
    std::unique_ptr<BehaviourAttachment>& RoutineSlot() { return _routines; }

    /// Convenience lookups on the same object.
    template <class T> T* GetComponent() const;

private:
    friend class SceneObject;
    friend class Engine;

    SceneObject* _object = nullptr;
    bool _enabled = true;
    bool _active = false;
    bool _created = false;
    bool _started = false;      // OnFirstTick has run
    bool _pendingFirst = false; // queued for OnFirstTick
    uint8_t _handlers = 0;
    uint32_t _deactivations = 0;
    uint64_t _serial = 0;                // order of addition in the engine
    int32_t _slot[4] = {-1, -1, -1, -1}; // index in each dispatch list
    std::unique_ptr<BehaviourAttachment> _routines;
};

/// Which per-frame handlers T overrides (compared with the base's own member pointer types).
/// A base class may seal handlers (declare them final with an empty body, so subclasses cannot
/// take them) and list them in `static constexpr uint8_t kSealedHandlers`; sealed handlers never
/// join the dispatch lists.
template <class T> constexpr uint8_t HandlerMaskOf() {
    uint8_t mask = 0;
    if (!std::is_same_v<decltype(&T::OnFirstTick), void (Behaviour::*)()>) mask |= kHandlerFirstTick;
    if (!std::is_same_v<decltype(&T::OnTick), void (Behaviour::*)()>) mask |= kHandlerTick;
    if (!std::is_same_v<decltype(&T::OnPhysicsStep), void (Behaviour::*)()>) mask |= kHandlerPhysicsStep;
    if (!std::is_same_v<decltype(&T::OnLateTick), void (Behaviour::*)()>) mask |= kHandlerLateTick;
    if constexpr (requires { T::kSealedHandlers; }) mask &= uint8_t(~T::kSealedHandlers);
    return mask;
}

} // namespace Platform
