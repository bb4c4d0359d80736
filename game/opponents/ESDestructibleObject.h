#pragma once
// Breaks destructible objects: the first collider of any kind that enters the trigger (the
// physics layers decide who can) swaps the intact model for the pieces, which then run the shared
// physics phases and sink away.

#include "framework/core/ecs/OnEntitySystem.h"
#include "framework/core/ecs/System.h"
#include "game/opponents/CDestructibleObject.h"
#include "game/opponents/PhysicsPhases.h"

#include <vector>

namespace Platform::Render {
class MeshRenderer;
}

namespace Ketch::Systems {

class ESDestructibleObject
    : public Loomwork::Core::ECS::System<
          ESDestructibleObject, Loomwork::Core::ECS::OnEntitySystem,
          Loomwork::Core::ECS::OnEntitiesWithComponents<Components::CDestructibleObject>> {
public:
    static void Describe(Platform::Assets::Fields<ESDestructibleObject>&) {}

protected:
    void OnEntityRegistered(Loomwork::Core::ECS::Entity& entity) override;

private:
    void Break(Loomwork::Core::ECS::Entity& entity, Components::CDestructibleObject& object,
               const PhysicsPhases& phases);

    std::vector<Platform::Render::MeshRenderer*> _renderers; // scratch for the registration
};

} // namespace Ketch::Systems
