#pragma once
// An entity: a scene object with an Entity behaviour and its components (EntityComponent<T>
// behaviours on the same object). The entity is registered in the EntitiesContainer exactly
// while it is active. Switching a component only raises the entity's NeedToUpdateRegistration
// flag; the entity rebuilds its set of enabled component types once, in the late-tick phase of
// that frame (after the OnLateTick handlers, before the late-tick streams), however many switches
// there were. Unchanged entities cost nothing per frame: only flagged ones are visited.

#include "framework/core/ecs/ComponentType.h"
#include "framework/core/ecs/EntityComponent.h"
#include "framework/core/ecs/InlineVector.h"
#include "platform/core/SceneObject.h"

#include <cstdint>
#include <vector>

namespace Loomwork::Core::ECS {

class EntitiesContainer;

class Entity final : public Platform::Behaviour {
public:
    /// Set by components whose enabled state changed; consumed by the late-tick update.
    bool NeedToUpdateRegistration() const { return _needToUpdateRegistration; }
    /// Raises the flag. The update runs in this frame's late-tick phase; while the entity is
    /// inactive the flag waits (and the enabled set keeps its old value) until it is active again.
    void RequestRegistrationUpdate();

    /// The component whose concrete type is exactly T, or null (a subclass of T is not found).
    template <class T> T* EComponent() const {
        return static_cast<T*>(FindComponent(ComponentType::Of<T>()));
    }
    /// The component of exact type `type`, or null.
    EntityComponent<>* FindComponent(ComponentType type) const;

    /// The existing T, or a new T added to the scene object and recorded.
    template <class T> T& AddEComponent() {
        if (T* existing = EComponent<T>()) return *existing;
        T& added = Object().AddComponent<T>();
        Record(added);
        return added;
    }
    /// Enables the T component (logs an error when the entity has none).
    template <class T> void EnableComponent() { SetComponentEnabled(ComponentType::Of<T>(), true, true); }
    /// Disables the T component if there is one.
    template <class T> void DisableComponent() { SetComponentEnabled(ComponentType::Of<T>(), false, false); }

    /// The concrete types of the components that were enabled at the last registration update.
    const ComponentTypeSet& EnabledComponents() const { return _enabledComponents; }
    /// How many components the entity has recorded.
    size_t ComponentCount() const { return _allComponents.size(); }

    /// Dense number of this entity (reused after it is destroyed); systems index tables by it.
    uint32_t Id() const { return _id; }

    Entity();
    ~Entity() override;

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnDestroy() override;

private:
    friend class EntityComponent<void>;
    friend class EntitiesContainer;

    struct Slot { // 16 bytes
        EntityComponent<>* Component;
        ComponentType Type;
        bool Active; // kept by the component, so a rebuild reads only this table
    };

    /// Adds the component to the table unless its type is present already.
    void Record(EntityComponent<>& component);
    void Forget(EntityComponent<>& component);
    void SetSlotActive(const EntityComponent<>& component, bool active);
    void Unbind(EntityComponent<>& component);
    void SetComponentEnabled(ComponentType type, bool enabled, bool mustExist);
    void RebuildEnabledComponents();
    /// The late-tick update: clears the flag, then (if the object is itself active) rebuilds the
    /// enabled set and announces it.
    void UpdateRegistration();

    enum class QueueState : uint8_t { None, Pending, Processing };

    InlineVector<Slot, 6> _allComponents; // sorted by type
    ComponentTypeSet _enabledComponents;
    Platform::Ref<EntitiesContainer> _entitiesContainer;
    int32_t _registeredSlot = -1; // index in the container's registered list
    uint32_t _id;
    bool _needToUpdateRegistration = false;
    bool _duplicate = false; // a second Entity on the object: never registers
    QueueState _queueState = QueueState::None;
    uint32_t _queueSlot = 0; // index in the container's pending (or processing) list
};

} // namespace Loomwork::Core::ECS
