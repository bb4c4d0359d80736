#pragma once
// See CCombatAim.

#include "framework/core/ecs/OnEntitySystem.h"
#include "framework/core/ecs/System.h"
#include "game/player/CCombatAim.h"
#include "game/player/CTarget.h"

namespace Ketch::Systems {

class ESCombatAim
    : public Loomwork::Core::ECS::System<
          ESCombatAim, Loomwork::Core::ECS::OnEntitySystem,
          Loomwork::Core::ECS::OnEntitiesWithComponents<Components::CCombatAim, Components::CTargeting>> {
public:
    static void Describe(Platform::Assets::Fields<ESCombatAim>&) {}

protected:
    Platform::Tasks::Task<> OnSystemEnable() override { co_return; }
    void OnSystemLateUpdate() override;
    void OnEntityUnregistered(Loomwork::Core::ECS::Entity& entity) override;
};

} // namespace Ketch::Systems
