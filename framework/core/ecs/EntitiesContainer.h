#pragma once
// The registry of active entities. It announces when an entity joins, leaves, or has rebuilt its
// set of enabled component types; systems follow these announcements instead of scanning.

#include "framework/core/Singleton.h"
#include "framework/core/ecs/ComponentType.h"
#include "platform/rx/Subject.h"

#include <memory>
#include <vector>

namespace Loomwork::Core::ECS {

class Entity;

/// The entities' late-tick update runs after the OnLateTick handlers and before the late-tick
/// streams (Platform::Rx::kFrameStreamsOrder).
inline constexpr int kEntitiesOrder = 50;

class EntitiesContainer final : public Singleton<EntitiesContainer> {
public:
    /// An entity joined the registered set (at its activation; its enabled set may still be empty).
    Platform::Rx::Subject<Entity*> EntityRegistered;
    /// A registered entity rebuilt its enabled-type set (at most once per entity per frame).
    Platform::Rx::Subject<Entity*> EntityRegistrationUpdated;
    /// An entity left the registered set (its enabled set still describes it as it was).
    Platform::Rx::Subject<Entity*> EntityUnregistered;

    /// Entities whose Entity behaviour is active, in no particular order.
    const std::vector<Entity*>& RegisteredEntities() const { return _registeredEntities; }
    bool IsRegistered(const Entity& entity) const;

    // Called by Entity only.
    void RegisterEntity(Entity& entity);
    void UnregisterEntity(Entity& entity);
    void UpdateEntityRegistration(Entity& entity);

    /// The registered entities with `componentType` enabled. Always the same buffer, cleared and
    /// refilled by each call: use the result at once, copy it to keep it.
    const std::vector<Entity*>& GetAllEntitiesWithComponent(ComponentType componentType);
    template <class T> const std::vector<Entity*>& GetAllEntitiesWithComponent() {
        return GetAllEntitiesWithComponent(ComponentType::Of<T>());
    }

    EntitiesContainer();
    ~EntitiesContainer() override;
    void OnCreate() override;

private:
    friend class Entity;
    class LateTickPass;

    /// Entities with a raised flag, served in the coming late-tick pass.
    void Queue(Entity& entity);
    void Dequeue(Entity& entity);
    void RunLateTickPass();

    std::vector<Entity*> _registeredEntities;
    std::vector<Entity*> _bufferList;
    std::vector<Entity*> _pending;    // flagged since the last pass
    std::vector<Entity*> _processing; // the pass being served (null: left meanwhile)
    std::unique_ptr<LateTickPass> _lateTickPass;
};

} // namespace Loomwork::Core::ECS
