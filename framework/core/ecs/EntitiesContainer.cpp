#include "framework/core/ecs/EntitiesContainer.h"

#include "framework/core/ecs/Entity.h"

namespace Loomwork::Core::ECS {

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
