#pragma once
// Turns swipes into shot-jump orders: a swipe within _swipeAvailableTimeInterval (game s) of its
// touch-down orders a jump in the swiped direction relative to the camera (a swipe up leaps
// straight ahead of the view), in manual-jump mode; a swipe while airborne ends the shooting stage
// early in either mode. Swipes right after a round starts, or while CanJump is false, are ignored.

#include "framework/core/ecs/OnEntitySystem.h"
#include "framework/core/ecs/System.h"
#include "game/player/CPlayerShotJump.h"
#include "platform/rx/Subject.h"

namespace Loomwork::Modules::Input {
class MInput;
}
namespace Ketch::AppManagers {
class MCamera;
}
namespace Ketch::Configs {
class CoreConfig;
}

namespace Ketch::Systems {

class ESPlayerShotJumpInput
    : public Loomwork::Core::ECS::System<
          ESPlayerShotJumpInput, Loomwork::Core::ECS::OnEntitySystem,
          Loomwork::Core::ECS::OnEntitiesWithComponents<Components::CPlayerShotJump>> {
public:
    /// The world direction (flat, unit) of a jump for a swipe `swipe` (screen space, up is +y)
    /// seen by a camera looking along `cameraForward`.
    static Platform::Vec3 JumpDirectionFor(Platform::Vec2 swipe, Platform::Vec3 cameraForward);

    static void Describe(Platform::Assets::Fields<ESPlayerShotJumpInput>& f);

protected:
    Platform::Tasks::Task<> OnSystemEnable() override;
    void OnSystemDisable() override {}
    void OnEntityRegistered(Loomwork::Core::ECS::Entity& entity) override;
    void OnEntityUnregistered(Loomwork::Core::ECS::Entity&) override {}

private:
    void OnActivateJump(Components::CPlayerShotJump& jump, Platform::Vec2 swipe);

    float _swipeAvailableTimeInterval = 1.0f;  // game s after a touch-down
    float _onRoundStartUnavailableTime = 1.0f; // real s after a round start
    AppManagers::MCamera* _camera = nullptr;
    const Configs::CoreConfig* _config = nullptr;
    double _roundStartTime = 0.0; // real s since start-up
    // The swipe window of the last touch-down (game time); closed by its first swipe.
    bool _swipeWindowOpen = false;
    double _touchDownAt = 0.0;
    Platform::Rx::Subject<Platform::Vec2> _activateJump;
    Platform::Rx::DisposableBag _inputBindings;
};

} // namespace Ketch::Systems
