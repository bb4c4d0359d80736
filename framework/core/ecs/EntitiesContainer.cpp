#include "framework/core/ecs/EntitiesContainer.h"

#include "framework/core/ecs/Entity.h"

namespace Loomwork::Core::ECS {

class EntitiesContainer::LateTickPass final : public Platform::EngineSystem {
public:
    LateTickPass(EntitiesContainer& owner, Platform::Engine& engine) : _owner(owner), _engine(engine) {
        _engine.AddSystem(this, kEntitiesOrder);
    }
    ~LateTickPass() override { _engine.RemoveSystem(this); }
    void OnLateTick() override { _owner.RunLateTickPass(); }

private:
    EntitiesContainer& _owner;
    Platform::Engine& _engine;
};

EntitiesContainer::EntitiesContainer() = default;
EntitiesContainer::~EntitiesContainer() = default;

void EntitiesContainer::OnCreate() {
    _lateTickPass = std::make_unique<LateTickPass>(*this, Object().GetEngine());
}

void EntitiesContainer::Queue(Entity& entity) {
    entity._queueState = Entity::QueueState::Pending;
    entity._queueSlot = uint32_t(_pending.size());
    _pending.push_back(&entity);
}

void EntitiesContainer::Dequeue(Entity& entity) {
    const size_t slot = entity._queueSlot;
    if (entity._queueState == Entity::QueueState::Pending) {
        Entity* last = _pending.back();
        _pending[slot] = last;
        last->_queueSlot = uint32_t(slot);
        _pending.pop_back();
    } else if (entity._queueState == Entity::QueueState::Processing) {
        _processing[slot] = nullptr;
    }
    entity._queueState = Entity::QueueState::None;
}

void EntitiesContainer::RunLateTickPass() {
    // Entities flagged during the pass (by the callbacks it runs) wait for the next frame's pass,
    // so no entity is updated twice in one frame.
    _processing.swap(_pending);
    for (size_t i = 0; i < _processing.size(); ++i) {
        _processing[i]->_queueState = Entity::QueueState::Processing;
        _processing[i]->_queueSlot = uint32_t(i);
    }
    for (size_t i = 0; i < _processing.size(); ++i) {
        Entity* entity = _processing[i];
        if (!entity) continue;
        entity->_queueState = Entity::QueueState::None;
        entity->UpdateRegistration();
    }
    _processing.clear();
}

bool EntitiesContainer::IsRegistered(const Entity& entity) const {
    const int32_t slot = entity._registeredSlot;
    return slot >= 0 && size_t(slot) < _registeredEntities.size() &&
           _registeredEntities[size_t(slot)] == &entity;
}

void EntitiesContainer::RegisterEntity(Entity& entity) {
    if (IsRegistered(entity)) return;
    entity._registeredSlot = int32_t(_registeredEntities.size());
    _registeredEntities.push_back(&entity);
    EntityRegistered.OnNext(&entity);
}

void EntitiesContainer::UnregisterEntity(Entity& entity) {
    if (!IsRegistered(entity)) return;
    const size_t slot = size_t(entity._registeredSlot);
    Entity* last = _registeredEntities.back();
    _registeredEntities[slot] = last;
    last->_registeredSlot = int32_t(slot);
    _registeredEntities.pop_back();
    entity._registeredSlot = -1;
    EntityUnregistered.OnNext(&entity);
}

void EntitiesContainer::UpdateEntityRegistration(Entity& entity) {
    if (IsRegistered(entity)) EntityRegistrationUpdated.OnNext(&entity);
}

const std::vector<Entity*>& EntitiesContainer::GetAllEntitiesWithComponent(ComponentType componentType) {
    _bufferList.clear();
    _bufferList.reserve(_registeredEntities.size()); // grows only with the number of entities
    for (Entity* entity : _registeredEntities)
        if (entity->EnabledComponents().contains(componentType)) _bufferList.push_back(entity);
    return _bufferList;
}

} // namespace Loomwork::Core::ECS
