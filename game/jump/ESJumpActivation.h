#pragma once
// Arms the jump zones in automatic-jump mode (CoreConfig.ManualJump false; in manual mode zones are
// inert): the first solid contact of the player's character that finds the zone still useful
// (no sibling fired, one of its enemies alive) orders the player's jump along the zone's direction.

#include "framework/core/ecs/OnEntitySystem.h"
#include "framework/core/ecs/System.h"
#include "game/jump/CJumpActivation.h"
#include "game/player/CPlayerShotJump.h"
#include "platform/physics/Collider.h"

namespace Ketch::Configs {
class CoreConfig;
}

namespace Ketch::Systems {

class ESJumpActivation : public Loomwork::Core::ECS::System<
                             ESJumpActivation, Loomwork::Core::ECS::OnEntitySystem,
                             Loomwork::Core::ECS::OnEntitiesWithComponents<Components::CJumpActivation>> {
public:
    /// Whether a contact fires the zone, in the order of the checks: siblings, enemies, a solid
    /// collider, the player's character, a known player jump.
    static bool Fires(const Components::CJumpActivation& zone,
                      const Platform::Physics::TriggerContact& contact,
                      const Components::CPlayerShotJump* playerJump);

    static void Describe(Platform::Assets::Fields<ESJumpActivation>&) {}

protected:
    Platform::Tasks::Task<> OnSystemEnable() override;
    void OnSystemDisable() override {}
    void OnEntityRegistered(Loomwork::Core::ECS::Entity& entity) override;
    void OnEntityUnregistered(Loomwork::Core::ECS::Entity&) override {}

private:
    const Configs::CoreConfig* _config = nullptr;
    Platform::Ref<Components::CPlayerShotJump> _playerCJump;
    Platform::Rx::DisposableBag _worldBindings;
};

} // namespace Ketch::Systems
