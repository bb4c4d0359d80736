#pragma once
// The character's pose in a shot jump: the "ShotJump" clip, the legs and body constraints turned
// towards the first enemy seen (weights by its angle from the character's forward), the jump rig's
// aim target kept on it, and the turn towards it before landing. All timings are game time, so the
// slow motion stretches them.

#include "framework/core/ecs/OnEntitySystem.h"
#include "framework/core/ecs/System.h"
#include "game/player/CPlayerShotJump.h"
#include "game/player/CPlayerView.h"
#include "game/player/CTarget.h"

#include <memory>
#include <vector>

namespace Ketch::Systems {

class ESPlayerShotJumpView
    : public Loomwork::Core::ECS::System<
          ESPlayerShotJumpView, Loomwork::Core::ECS::OnEntitySystem,
          Loomwork::Core::ECS::OnEntitiesWithComponents<Components::CPlayerShotJump, Components::CPlayerView,
                                                        Components::CTargeting>> {
public:
    static void Describe(Platform::Assets::Fields<ESPlayerShotJumpView>&) {}

    /// The legs constraint's weight for a first target `angle` degrees from the character's
    /// forward: 0 outside the open interval (x, y), rising to 1 at `peak` and falling back to 0
    /// towards y.
    static float LegsWeight(float angle, Platform::IVec2 interval, float peak);
    /// The body constraint's weight: 0 up to `from`, rising to 1 at `full`, 1 beyond.
    static float BodyWeight(float angle, float from, float full);

protected:
    Platform::Tasks::Task<> OnSystemEnable() override { co_return; }
    void OnSystemDisable() override {}
    void OnSystemUpdate() override;
    void OnEntityRegistered(Loomwork::Core::ECS::Entity& entity) override;
    void OnEntityUnregistered(Loomwork::Core::ECS::Entity& entity) override;

private:
    struct Jumper;
    std::vector<std::shared_ptr<Jumper>> _jumpers; // by entity id
};

} // namespace Ketch::Systems
