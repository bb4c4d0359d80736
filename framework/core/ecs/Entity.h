#pragma once
// An entity: a scene object with an Entity behaviour and its components (EntityComponent<T>
// behaviours on the same object). The entity is registered in the EntitiesContainer exactly
// while it is active, and rebuilds its set of enabled component types at its late tick when a
// component has raised NeedToUpdateRegistration (at most once per frame, however many toggles).

#include "framework/core/ecs/ComponentType.h"
#include "framework/core/ecs/EntityComponent.h"
#include "platform/core/SceneObject.h"

#include <cstdint>
#include <vector>

namespace Loomwork::Core::ECS {

class EntitiesContainer;

class Entity final : public Platform::Behaviour {
public:
    /// Set by components whose enabled state changed; consumed at the entity's late tick.
    bool NeedToUpdateRegistration = false;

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
    /// Every recorded component, ordered by type index.
    size_t ComponentCount() const { return _allComponents.size(); }

    /// Dense number of this entity (reused after it is destroyed); systems index tables by it.
    uint32_t Id() const { return _id; }

    Entity();
    ~Entity() override;

    void OnCreate() override;
    void OnActivate() override;
    void OnLateTick() override;
    void OnDeactivate() override;
    void OnDestroy() override;

private:
    friend class EntityComponent<void>;
    friend class EntitiesContainer;

    struct Slot {
        ComponentType Type;
        EntityComponent<>* Component;
    };

    /// Adds the component to the table unless its type is present already.
    void Record(EntityComponent<>& component);
    void Forget(EntityComponent<>& component);
    void SetComponentEnabled(ComponentType type, bool enabled, bool mustExist);
    void RebuildEnabledComponents();

    std::vector<Slot> _allComponents; // sorted by type
    ComponentTypeSet _enabledComponents;
    Platform::Ref<EntitiesContainer> _entitiesContainer;
    int32_t _registeredSlot = -1; // index in the container's registered list
    uint32_t _id;
};

} // namespace Loomwork::Core::ECS
