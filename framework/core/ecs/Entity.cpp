#include "framework/core/ecs/Entity.h"

#include "framework/core/ecs/EntitiesContainer.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace Loomwork::Core::ECS {

namespace {
// Dense entity numbers, reused after destruction, so per-entity tables of systems stay small.
struct IdPool {
    std::vector<uint32_t> Free;
    uint32_t Next = 0;
};
IdPool& Ids() {
    static IdPool pool;
    return pool;
}
} // namespace

Entity::Entity() {
    IdPool& ids = Ids();
    if (ids.Free.empty()) {
        _id = ids.Next++;
    } else {
        _id = ids.Free.back();
        ids.Free.pop_back();
    }
}

Entity::~Entity() {
    if (_queueState != QueueState::None)
        if (EntitiesContainer* container = _entitiesContainer.Get()) container->Dequeue(*this);
    for (Slot& slot : _allComponents)
        Unbind(*slot.Component);
    Ids().Free.push_back(_id);
}

void Entity::Unbind(EntityComponent<>& component) {
    if (component._recordedBy == this) component._recordedBy = nullptr;
    if (component._parentEntity == this) component._parentEntity = nullptr;
}

EntityComponent<>* Entity::FindComponent(ComponentType type) const {
    auto it = std::lower_bound(_allComponents.begin(), _allComponents.end(), type,
                               [](const Slot& slot, ComponentType t) { return slot.Type < t; });
    return it != _allComponents.end() && it->Type == type ? it->Component : nullptr;
}

void Entity::Record(EntityComponent<>& component) {
    if (component._recordedBy == this) return;
    const ComponentType type = component.ConcreteType();
    auto it = std::lower_bound(_allComponents.begin(), _allComponents.end(), type,
                               [](const Slot& slot, ComponentType t) { return slot.Type < t; });
    if (it != _allComponents.end() && it->Type == type) {
        if (component._refused) return;
        component._refused = true;
        Platform::Log::Error("[Entity]: " + Object().Name() + " already has a component of type " +
                                 type.QualifiedName() + "; the entity keeps the first one.",
                             &Object());
        return;
    }
    _allComponents.insert(it, Slot{&component, type, component.IsActive()});
    component._recordedBy = this;
}

void Entity::Forget(EntityComponent<>& component) {
    _allComponents.erase_if([&](const Slot& slot) { return slot.Component == &component; });
    Unbind(component);
}

void Entity::SetSlotActive(const EntityComponent<>& component, bool active) {
    for (Slot& slot : _allComponents)
        if (slot.Component == &component) {
            slot.Active = active;
            return;
        }
}

void Entity::SetComponentEnabled(ComponentType type, bool enabled, bool mustExist) {
    EntityComponent<>* component = FindComponent(type);
    if (!component) {
        if (mustExist)
            Platform::Log::Error("[Entity]: " + Object().Name() + " has no component of type " +
                                     type.QualifiedName() + " to enable.",
                                 &Object());
        return;
    }
    component->SetEnabled(enabled);
}

void Entity::OnCreate() {
    if (Object().GetComponent<Entity>() != this) {
        // One entity per scene object: a second one stays out of the registry.
        _duplicate = true;
        Platform::Log::Error(
            "[Entity]: " + Object().Name() + " already has an Entity; the second one is ignored.", &Object());
        return;
    }
    _entitiesContainer = EntitiesContainer::Instance();
    for (const auto& behaviour : Object().Behaviours())
        if (behaviour->IsAlive())
            if (auto* component = dynamic_cast<EntityComponent<>*>(behaviour.get())) Record(*component);
}

void Entity::RequestRegistrationUpdate() {
    _needToUpdateRegistration = true;
    if (_queueState == QueueState::None && IsActive())
        if (EntitiesContainer* container = _entitiesContainer.Get()) container->Queue(*this);
}

void Entity::OnActivate() {
    EntitiesContainer* container = _entitiesContainer.Get();
    if (!container) return;
    container->RegisterEntity(*this);
    // A flag raised while inactive is served now that the entity is active again.
    if (_needToUpdateRegistration && _queueState == QueueState::None && IsActive()) container->Queue(*this);
}

void Entity::OnDeactivate() {
    EntitiesContainer* container = _entitiesContainer.Get();
    if (!container) return;
    if (_queueState != QueueState::None) container->Dequeue(*this); // the flag stays raised
    container->UnregisterEntity(*this);
}

void Entity::UpdateRegistration() {
    if (!_needToUpdateRegistration) return;
    _needToUpdateRegistration = false;
    if (!Object().ActiveSelf()) return;
    RebuildEnabledComponents();
    if (EntitiesContainer* container = _entitiesContainer.Get()) container->UpdateEntityRegistration(*this);
}

void Entity::RebuildEnabledComponents() {
    _enabledComponents.Clear();
    // While the entity's object is active, a live component is active exactly when it is enabled
    // (a destroyed one is deactivated at once), and the slots know which are active: the rebuild
    // reads only this entity. The table is sorted by type, so the set comes out sorted.
    for (const Slot& slot : _allComponents)
        if (slot.Active) _enabledComponents.AppendOrdered(slot.Type);
}

void Entity::OnDestroy() {
    for (Slot& slot : _allComponents)
        Unbind(*slot.Component);
    _allComponents.clear();
}

} // namespace Loomwork::Core::ECS
