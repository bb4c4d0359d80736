#pragma once
// A system that follows the entities whose enabled components match its requirements. For each
// matching entity it keeps a disposable bag: subscriptions passed through AddToEntityDisposable
// end when the entity stops matching (or leaves, or the system is deactivated).
//
// Tracking is event-driven (the container's announcements) and allocation-free in steady state:
// per-entity records are indexed by the entity's dense id and bags are reused.

#include "framework/core/ecs/BaseSystem.h"
#include "framework/core/ecs/ComponentType.h"
#include "framework/core/ecs/Entity.h"

#include <memory>
#include <vector>

namespace Loomwork::Core::ECS {

class EntitiesContainer;

class OnEntitySystem : public BaseSystem {
public:
    /// Entities currently matching, in no particular order.
    const std::vector<Entity*>& AffectedEntities() const { return _affectedEntities; }
    bool IsAffected(const Entity& entity) const;
    /// Every required type enabled and no excluded type enabled (exact types).
    bool IsEntitySuited(const Entity& entity) const;
    const std::vector<ComponentType>& RequiredComponents() const { return _requiredComponents; }
    const std::vector<ComponentType>& ExcludedComponents() const { return _excludedComponents; }

    /// Adds `disposable` to the entity's bag; without a bag for the entity it is neither kept nor
    /// disposed.
    void AddToEntityDisposable(const Entity& entity, const Platform::Rx::Subscription& disposable);

    /// Stops tracking the entity: its bag is disposed, then OnEntityUnregistered runs (also for an
    /// entity that was not tracked).
    void UnregisterEntity(Entity& entity);

protected:
    OnEntitySystem() = default;
    ~OnEntitySystem() override;

    /// The entity came to match; subscribe through AddToEntityDisposable.
    virtual void OnEntityRegistered(Entity& /*entity*/) {}
    /// The entity stopped matching; its bag is already disposed.
    virtual void OnEntityUnregistered(Entity& /*entity*/) {}
    /// Types required or excluded besides the class attributes (read once, at creation).
    virtual std::vector<ComponentType> AdditionalRequiredComponents() const { return {}; }
    virtual std::vector<ComponentType> AdditionalExcludedComponents() const { return {}; }

    void SystemCreated() override;
    void SystemActivating() override;
    void SystemInitializing() override;
    void SystemDeactivated() override;

private:
    struct Record {
        int32_t AffectedSlot = -1;
        Platform::Rx::DisposableBag* Bag = nullptr;
    };

    Record& RecordOf(const Entity& entity);
    const Record* FindRecord(const Entity& entity) const;
    /// Bag, OnEntityRegistered, then the affected set (unless it left meanwhile).
    void TakeEntity(Entity& entity);
    void GiveFreshBag(const Entity& entity);
    void ClearAffected();
    void AddAffected(Entity& entity, Record& record);
    void RemoveAffected(Record& record);
    Platform::Rx::DisposableBag* AcquireBag();
    void ReleaseBag(Platform::Rx::DisposableBag* bag);

    std::vector<ComponentType> _requiredComponents;
    std::vector<ComponentType> _excludedComponents;
    Platform::Ref<EntitiesContainer> _entitiesContainer;
    std::vector<Entity*> _affectedEntities;
    std::vector<uint32_t> _affectedIds; // beside _affectedEntities
    std::vector<Record> _records;       // by entity id
    std::vector<std::unique_ptr<Platform::Rx::DisposableBag>> _bags;
    std::vector<Platform::Rx::DisposableBag*> _freeBags;
    std::vector<Entity*> _scratch;
};

/// The chaining form, for code that holds a system and an entity:
///   SystemsEntityDisposableExtension::AddToEntityDisposable(stream.Subscribe(...), system, entity);
/// (inside a system, the member AddToEntityDisposable(entity, subscription) is shorter).
struct SystemsEntityDisposableExtension {
    /// Rejects a missing system or entity with an ArgumentError naming it; returns the disposable.
    static Platform::Rx::Subscription AddToEntityDisposable(const Platform::Rx::Subscription& disposable,
                                                            OnEntitySystem* system, const Entity* entity);
    /// The same for a disposable object; a missing one is an ArgumentError ("disposable").
    static Platform::Rx::Subscription
    AddToEntityDisposable(std::shared_ptr<Platform::Rx::IDisposable> disposable, OnEntitySystem* system,
                          const Entity* entity);
};

} // namespace Loomwork::Core::ECS
