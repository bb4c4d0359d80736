#include "framework/core/ecs/EntityComponent.h"

#include "framework/core/ecs/EntitiesContainer.h"
#include "framework/core/ecs/Entity.h"
#include "platform/core/Log.h"

namespace Loomwork::Core::ECS {

EntityComponent<void>::~EntityComponent() {
    if (_recordedBy) _recordedBy->Forget(*this);
}

Entity* EntityComponent<void>::GetEntity() const {
    return _parentEntity && _parentEntity->IsAlive() ? _parentEntity : nullptr;
}

ComponentType EntityComponent<void>::ConcreteType() const {
    if (!_type.IsKnown()) _type = ComponentType::OfRuntime(typeid(*this));
    return _type;
}

void EntityComponent<void>::ReportProhibitedMethod(const std::string& componentType,
                                                   std::string_view methodName) {
    Platform::Log::Error("[EntityComponent]: Prohibited method declared! EntityComponent = " + componentType +
                         "; methodName = " + std::string(methodName));
}

const std::vector<Entity*>& EntityComponent<void>::AllEntitiesWith(ComponentType type) {
    if (EntitiesContainer* container = EntitiesContainer::Instance())
        return container->GetAllEntitiesWithComponent(type);
    static const std::vector<Entity*> none;
    return none;
}

void EntityComponent<void>::OnCreate() {
    ConcreteType();
    OnComponentCreation();
}

void EntityComponent<void>::OnActivate() {
    if (_recordedBy) _recordedBy->SetSlotActive(*this, true);
    OnComponentEnable();
    if (_parentEntity) _parentEntity->RequestRegistrationUpdate();
    AddToActiveList();
}

void EntityComponent<void>::OnFirstTick() {
    Entity* entity = Object().GetComponent<Entity>();
    if (!entity) entity = &Object().AddComponent<Entity>();
    // A component added after its entity was created is recorded here; a refused second
    // component of one type stays unbound.
    entity->Record(*this);
    if (_recordedBy != entity) return;
    _parentEntity = entity;
    entity->RequestRegistrationUpdate();
}

void EntityComponent<void>::OnDeactivate() {
    if (_recordedBy) _recordedBy->SetSlotActive(*this, false);
    LifetimeDisposables.Clear();
    if (_parentEntity) _parentEntity->RequestRegistrationUpdate();
    OnComponentDisable();
    RemoveFromActiveList();
}

void EntityComponent<void>::OnDestroy() {
    if (_recordedBy) _recordedBy->Forget(*this);
    _parentEntity = nullptr;
}

} // namespace Loomwork::Core::ECS
