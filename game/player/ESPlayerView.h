#pragma once
// Plays the player's character through its presentation states (CPlayerView.CurrentState): idle
// in the menu, gameplay from the first round start, then the fall, the slump or a dance. In
// gameplay: idle, run and aim-run cycles at the body's real speed, the upper body turned to the
// target (the lower body flipped round and the cycle played backwards when the target is behind),
// the aim rig blended in while a target exists, an arm kick per shot and hit reactions (none in a
// jump). The jump hands the pose to ESPlayerShotJumpView; landing gives it back.

#include "framework/core/ecs/OnEntitySystem.h"
#include "framework/core/ecs/System.h"
#include "game/player/CPlayerIndicators.h"
#include "game/player/CPlayerView.h"

#include <memory>
#include <vector>

namespace Ketch::Systems {

class ESPlayerView
    : public Loomwork::Core::ECS::System<ESPlayerView, Loomwork::Core::ECS::OnEntitySystem,
                                         Loomwork::Core::ECS::OnEntitiesWithComponents<
                                             Components::CPlayerView, Components::CPlayerIndicators>> {
public:
    static void Describe(Platform::Assets::Fields<ESPlayerView>&) {}

    /// Seconds before the end of a hit reaction at which the character goes back to its cycle.
    static constexpr float kHitReturnEarly = 0.2f;

    void BindAnimatorTransitionRC(Loomwork::Core::ECS::Entity& entity);
    void ActivateShowcaseState(Loomwork::Core::ECS::Entity& entity);
    void ActivateGameplayState(Loomwork::Core::ECS::Entity& entity);
    void ActivateDeadState(Loomwork::Core::ECS::Entity& entity);
    void ActivateDisappointedState(Loomwork::Core::ECS::Entity& entity);
    void ActivateDanceState(Loomwork::Core::ECS::Entity& entity);

protected:
    Platform::Tasks::Task<> OnSystemEnable() override { co_return; }
    void OnSystemDisable() override {}
    void OnSystemUpdate() override;
    void OnSystemLateUpdate() override;
    void OnEntityRegistered(Loomwork::Core::ECS::Entity& entity) override;
    void OnEntityUnregistered(Loomwork::Core::ECS::Entity& entity) override;

private:
    struct Player;
    Player* Find(const Loomwork::Core::ECS::Entity& entity) const;
    void Activate(Loomwork::Core::ECS::Entity& entity, Components::CharacterViewStates state);

    std::vector<std::shared_ptr<Player>> _players; // by entity id
};

} // namespace Ketch::Systems
