#pragma once
// Moves and turns the camera focus points the player's character carries, every frame, and
// tells MCamera which camera to use as the character takes and loses targets, turns back on
// itself or wins the round. The follow and aim cameras follow CamFocusT, which lives in world
// space from registration on and turns smoothly towards the character's heading (or the target).

#include "framework/core/ecs/OnEntitySystem.h"
#include "framework/core/ecs/System.h"
#include "game/player/CPlayerCamHelper.h"
#include "game/player/CPlayerShotJump.h"
#include "game/player/CTarget.h"
#include "platform/assets/Fields.h"

#include <memory>

namespace Ketch::AppManagers {
class MCamera;
}

namespace Ketch::Systems {

class ESPlayerCamHelper : public Loomwork::Core::ECS::System<
                              ESPlayerCamHelper, Loomwork::Core::ECS::OnEntitySystem,
                              Loomwork::Core::ECS::OnEntitiesWithComponents<Components::CPlayerCamHelper>> {
public:
    static constexpr double kNever = 1e300; // a wait that is not running

    static void Describe(Platform::Assets::Fields<ESPlayerCamHelper>&) {}

    /// The character's current target changed (null: none). The targeting component drives this
    /// for its entity; at registration the entity starts without a target.
    void TargetChanged(Loomwork::Core::ECS::Entity& entity, Platform::SceneObject* target);

protected:
    Platform::Tasks::Task<> OnSystemEnable() override;
    void OnEntityRegistered(Loomwork::Core::ECS::Entity& entity) override;

private:
    struct Tracked;
    void OnTarget(const std::shared_ptr<Tracked>& s, Platform::SceneObject* target);
    void BackToFollow(Tracked& s);
    /// The entity's frame: the waits that are due, and the focus turn.
    void Update(Tracked& s);
    void OnJumpCam(Tracked& s, const Platform::Ref<Components::CTargeting>& targeting);
    static void TurnToJumpTargets(Tracked& s);
    void FollowTarget(Tracked& s);
    void FollowHeading(Tracked& s);

    AppManagers::MCamera* _mCamera = nullptr;
    std::vector<std::shared_ptr<Tracked>> _tracked; // by entity id
};

} // namespace Ketch::Systems
