#pragma once
// Animates an enemy bot from its brain: idle, run and hit-reaction states with the run rate from
// the agent's speed, legs and upper body turned apart (the legs run backwards when it aims behind
// itself), the head aim while in combat, and the alert indicator when it notices the player.

#include "framework/core/ecs/OnEntitySystem.h"
#include "framework/core/ecs/System.h"
#include "game/opponents/CEnemyView.h"

#include <memory>
#include <vector>

namespace Ketch::Systems {

class ESEnemyView : public Loomwork::Core::ECS::System<
                        ESEnemyView, Loomwork::Core::ECS::OnEntitySystem,
                        Loomwork::Core::ECS::OnEntitiesWithComponents<Components::CEnemyView>> {
public:
    static void Describe(Platform::Assets::Fields<ESEnemyView>&) {}

    /// Seconds before the end of a hit reaction at which the bot goes back to its state.
    static constexpr float kHitReturnEarly = 0.2f;
    /// Frames between poses of a patrolling bot out of the main camera's view (its clips still
    /// run on time); a bot in view or in a fight is posed every frame.
    static constexpr int kUnseenPoseInterval = 4;
    /// Metres from the player within which a bot is posed every frame: a little past the player's
    /// gun range, so a bot it shoots falls from its true pose (the bots' own guns count through
    /// their targets).
    static constexpr float kFightReach = 12.0f;

    void BindAnimatorTransitionRC(Loomwork::Core::ECS::Entity& entity);
    void BindAgroIndicator(Loomwork::Core::ECS::Entity& entity);

protected:
    Platform::Tasks::Task<> OnSystemEnable() override;
    void OnSystemDisable() override {}
    void OnSystemUpdate() override;
    void OnEntityRegistered(Loomwork::Core::ECS::Entity& entity) override;
    void OnEntityUnregistered(Loomwork::Core::ECS::Entity& entity) override;

private:
    struct View;
    /// The body turns of every bot, in one late-tick watch for the system.
    void TurnAll();
    std::vector<std::shared_ptr<View>> _views; // by entity id
};

} // namespace Ketch::Systems
