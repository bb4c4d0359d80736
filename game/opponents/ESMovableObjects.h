#pragma once
// Wakes movable objects: the first collider of any kind that enters the waiting trigger (the
// physics layers decide who can) makes the object a solid, simulated body, which then runs the
// shared physics phases and sinks away.

#include "framework/core/ecs/OnEntitySystem.h"
#include "framework/core/ecs/System.h"
#include "game/opponents/CMovableObject.h"

namespace Ketch::Systems {

class ESMovableObjects : public Loomwork::Core::ECS::System<
                             ESMovableObjects, Loomwork::Core::ECS::OnEntitySystem,
                             Loomwork::Core::ECS::OnEntitiesWithComponents<Components::CMovableObject>> {
public:
    static void Describe(Platform::Assets::Fields<ESMovableObjects>&) {}

protected:
    void OnEntityRegistered(Loomwork::Core::ECS::Entity& entity) override;

private:
    void Activate(Loomwork::Core::ECS::Entity& entity, Components::CMovableObject& object);
};

} // namespace Ketch::Systems
