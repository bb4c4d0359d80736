#include "framework/core/ecs/OnEntitySystem.h"

#include "framework/core/ArgumentError.h"
#include "framework/core/CollectionExtension.h"
#include "framework/core/ecs/EntitiesContainer.h"

#include <utility>

namespace Loomwork::Core::ECS {

using Platform::Rx::DisposableBag;

OnEntitySystem::~OnEntitySystem() = default;

OnEntitySystem::Record& OnEntitySystem::RecordOf(const Entity& entity) {
    if (entity.Id() >= _records.size()) _records.resize(size_t(entity.Id()) + 1);
    return _records[entity.Id()];
}

const OnEntitySystem::Record* OnEntitySystem::FindRecord(const Entity& entity) const {
    return entity.Id() < _records.size() ? &_records[entity.Id()] : nullptr;
}

bool OnEntitySystem::IsAffected(const Entity& entity) const {
    const Record* record = FindRecord(entity);
    return record && record->AffectedSlot >= 0;
}

bool OnEntitySystem::IsEntitySuited(const Entity& entity) const {
    const ComponentTypeSet& enabled = entity.EnabledComponents();
    return CollectionExtension::ContainsAllItems(enabled, _requiredComponents) &&
           !CollectionExtension::ContainsAnyItems(enabled, _excludedComponents);
}

void OnEntitySystem::AddToEntityDisposable(const Entity& entity,
                                           const Platform::Rx::Subscription& disposable) {
    const Record* record = FindRecord(entity);
    if (record && record->Bag) record->Bag->Add(disposable);
}

DisposableBag* OnEntitySystem::AcquireBag() {
    if (!_freeBags.empty()) {
        DisposableBag* bag = _freeBags.back();
        _freeBags.pop_back();
        return bag;
    }
    _bags.push_back(std::make_unique<DisposableBag>());
    // Every bag may come back at once (a level going): room for all of them now, not at a death.
    _freeBags.reserve(_bags.size());
    return _bags.back().get();
}

void OnEntitySystem::ReleaseBag(DisposableBag* bag) {
    bag->Clear();
    _freeBags.push_back(bag);
}

void OnEntitySystem::AddAffected(Entity& entity, Record& record) {
    record.AffectedSlot = int32_t(_affectedEntities.size());
    _affectedEntities.push_back(&entity);
    _affectedIds.push_back(entity.Id());
}

void OnEntitySystem::RemoveAffected(Record& record) {
    // Swap with the last; its id is kept beside it so the last entity need not be read.
    const size_t slot = size_t(record.AffectedSlot);
    _affectedEntities[slot] = _affectedEntities.back();
    _affectedIds[slot] = _affectedIds.back();
    _records[_affectedIds[slot]].AffectedSlot = int32_t(slot);
    _affectedEntities.pop_back();
    _affectedIds.pop_back();
    record.AffectedSlot = -1;
}

void OnEntitySystem::TakeEntity(Entity& entity) {
    if (RecordOf(entity).AffectedSlot >= 0) return;
    GiveFreshBag(entity);
    DisposableBag* bag = RecordOf(entity).Bag;
    OnEntityRegistered(entity);
    // The callback may have made the entity leave (or leave and come back) meanwhile.
    Record& after = RecordOf(entity);
    if (after.Bag == bag && after.AffectedSlot < 0) AddAffected(entity, after);
}

void OnEntitySystem::GiveFreshBag(const Entity& entity) {
    // Callbacks run by disposing may grow the records, so no reference is held across them.
    if (DisposableBag* stale = std::exchange(RecordOf(entity).Bag, nullptr)) ReleaseBag(stale);
    DisposableBag* bag = AcquireBag();
    RecordOf(entity).Bag = bag;
}

void OnEntitySystem::UnregisterEntity(Entity& entity) {
    Record& record = RecordOf(entity);
    if (record.AffectedSlot >= 0) RemoveAffected(record);
    if (DisposableBag* bag = std::exchange(record.Bag, nullptr)) ReleaseBag(bag);
    OnEntityUnregistered(entity);
}

void OnEntitySystem::SystemCreated() {
    const SystemAttributeLists& attributes = Attributes();
    _requiredComponents.clear();
    _excludedComponents.clear();
    auto addDistinct = [](std::vector<ComponentType>& list, ComponentType type) {
        if (std::find(list.begin(), list.end(), type) == list.end()) list.push_back(type);
    };
    for (ComponentType type : attributes.RequiredComponents)
        addDistinct(_requiredComponents, type);
    for (ComponentType type : AdditionalRequiredComponents())
        addDistinct(_requiredComponents, type);
    for (ComponentType type : attributes.ExcludedComponents)
        addDistinct(_excludedComponents, type);
    for (ComponentType type : AdditionalExcludedComponents())
        addDistinct(_excludedComponents, type);
    _entitiesContainer = EntitiesContainer::Instance();
}

void OnEntitySystem::ClearAffected() {
    for (Entity* entity : _affectedEntities)
        _records[entity->Id()].AffectedSlot = -1;
    _affectedEntities.clear();
}

void OnEntitySystem::SystemActivating() {
    ClearAffected();
}

void OnEntitySystem::SystemInitializing() {
    EntitiesContainer* container = _entitiesContainer.Get();
    if (!container) return;
    // Every suited entity is in the affected set before the first callback runs.
    ClearAffected();
    for (Entity* entity : container->RegisteredEntities())
        if (IsEntitySuited(*entity)) AddAffected(*entity, RecordOf(*entity));
    _scratch.assign(_affectedEntities.begin(), _affectedEntities.end());
    for (Entity* entity : _scratch) {
        if (RecordOf(*entity).AffectedSlot < 0) continue; // left during an earlier callback
        GiveFreshBag(*entity);
        OnEntityRegistered(*entity);
    }
    // The announcements are not followed yet: drop whatever a callback unregistered meanwhile.
    _scratch.assign(_affectedEntities.begin(), _affectedEntities.end());
    for (Entity* entity : _scratch)
        if (!container->IsRegistered(*entity)) UnregisterEntity(*entity);
    _scratch.clear();

    container->EntityRegistered
        .Subscribe([this](Entity* entity) {
            if (IsEntitySuited(*entity)) TakeEntity(*entity);
        })
        .AddTo(LifetimeDisposables);
    container->EntityUnregistered
        .Subscribe([this](Entity* entity) {
            // A tracked entity always leaves with its registration, so no pointer outlives it.
            if (IsEntitySuited(*entity) || IsAffected(*entity)) UnregisterEntity(*entity);
        })
        .AddTo(LifetimeDisposables);
    container->EntityRegistrationUpdated
        .Subscribe([this](Entity* entity) {
            const bool suited = IsEntitySuited(*entity);
            const bool affected = IsAffected(*entity);
            if (suited && !affected)
                TakeEntity(*entity);
            else if (!suited && affected)
                UnregisterEntity(*entity);
        })
        .AddTo(LifetimeDisposables);
}

void OnEntitySystem::SystemDeactivated() {
    // No OnEntityUnregistered here: the system is going away, not the entities.
    for (Record& record : _records) {
        record.AffectedSlot = -1;
        if (DisposableBag* bag = std::exchange(record.Bag, nullptr)) ReleaseBag(bag);
    }
    _affectedEntities.clear();
    _affectedIds.clear();
}

Platform::Rx::Subscription
SystemsEntityDisposableExtension::AddToEntityDisposable(const Platform::Rx::Subscription& disposable,
                                                        OnEntitySystem* system, const Entity* entity) {
    if (!system) throw ArgumentError("system");
    if (!entity) throw ArgumentError("entity");
    system->AddToEntityDisposable(*entity, disposable);
    return disposable;
}

Platform::Rx::Subscription
SystemsEntityDisposableExtension::AddToEntityDisposable(std::shared_ptr<Platform::Rx::IDisposable> disposable,
                                                        OnEntitySystem* system, const Entity* entity) {
    if (!disposable) throw ArgumentError("disposable");
    return AddToEntityDisposable(Platform::Rx::Subscription(std::move(disposable)), system, entity);
}

} // namespace Loomwork::Core::ECS
