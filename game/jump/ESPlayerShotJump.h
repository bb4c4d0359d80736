#pragma once
// Flies the player's shot jump, whoever ordered it: the leap along a fixed arc (stepped after every
// physics step on game time), the slow motion that waits for a target and slides time almost to a
// stop in two ramps on real time, the shooting stage's frame (its timer panel and screen effect),
// invulnerability during the leap and a moment after, and the hand-over back to running.
//
// Traces {"type":"shotjump","event":"takeoff"|"stage"|"landed",...}.

#include "framework/core/ecs/OnEntitySystem.h"
#include "framework/core/ecs/System.h"
#include "game/jump/JumpSounds.h"
#include "game/player/CBulletShooter.h"
#include "game/player/CHealth.h"
#include "game/player/CPlayerIndicators.h"
#include "game/player/CPlayerMovement.h"
#include "game/player/CPlayerShotJump.h"
#include "game/player/CTarget.h"
#include "platform/math/AnimationCurve.h"

#include <vector>

namespace Ketch::UI {
class UIPShotJumpTime;
class UIPShotJumpScreenFx;
} // namespace Ketch::UI

namespace Ketch::Systems {

class ESPlayerShotJump
    : public Loomwork::Core::ECS::System<
          ESPlayerShotJump, Loomwork::Core::ECS::OnEntitySystem,
          Loomwork::Core::ECS::OnEntitiesWithComponents<
              Components::CPlayerMovement, Components::CPlayerShotJump, Components::CTargeting>> {
public:
    /// Where a jump's slow motion stands.
    enum class Phase {
        None,       ///< no jump, or this jump has no slow motion
        WaitStart,  ///< flight time below TimeSlowingStartAt
        WaitTarget, ///< no target in sight yet
        Slowing,    ///< 1 to SlowedTimeScale
        WaitStop,   ///< flight time below CantStopTimeAfter
        Stopping,   ///< SlowedTimeScale to StoppedTimeScale (0 in the tutorial)
        Stage,      ///< the shooting stage
        Resuming,   ///< 0 to 1
    };

    /// The flight routine's point at `u` (0..1 of the flight) from `start` along `movement`
    /// with the apex `height` above the start: the height is a tent, the ground progress FastIn.
    static Platform::Vec3 FlightPoint(const Platform::Vec3& start, const Platform::Vec3& movement,
                                      float height, float u, const Platform::Math::AnimationCurve* fastIn);

    /// The slow-motion phase of the entity's current jump (None when it is not tracked).
    Phase PhaseOf(const Loomwork::Core::ECS::Entity& entity) const;

    static void Describe(Platform::Assets::Fields<ESPlayerShotJump>&) {}

protected:
    Platform::Tasks::Task<> OnSystemEnable() override;
    void OnSystemDisable() override {}
    void OnSystemUpdate() override;
    void OnSystemFixedUpdate() override;
    void OnEntityRegistered(Loomwork::Core::ECS::Entity& entity) override;
    void OnEntityUnregistered(Loomwork::Core::ECS::Entity& entity) override;

private:
    /// Per registration. The "jump bag" is the flight and phase state here: clearing it abandons
    /// the leap and the slow motion wherever they stand.
    struct Jumper {
        bool Registered = false;
        Platform::Ref<Components::CPlayerShotJump> Jump;
        Platform::Ref<Components::CPlayerMovement> Movement;
        Platform::Ref<Components::CTargeting> Targeting;
        Platform::Ref<Components::CBulletShooter> Shooter;
        Platform::Ref<Components::CHealth> Health;
        Platform::Ref<Components::CPlayerIndicators> Indicators;
        double LastLanding = 0.0; // real s since start-up
        float Elapsed = 0.0f;     // flight game s, counted per frame

        bool Flying = false;
        Platform::Vec3 Start{0.0f}, Movement3{0.0f}, Previous{0.0f};
        int FlightSteps = 0; // physics steps since take-off

        Phase Sequence = Phase::None;
        float Progress = 0.0f; // of the running ramp (0..1) or real s of the stage
        bool CamRaised = false, FxShown = false, TimeShown = false;
        float InvulnerableLeft = -1.0f; // game s after landing; below 0: no timer
    };

    Jumper* Find(const Loomwork::Core::ECS::Entity& entity);
    const Jumper* Find(const Loomwork::Core::ECS::Entity& entity) const;
    void TakeOff(Loomwork::Core::ECS::Entity& entity, Jumper& j, Platform::Vec3 direction);
    void StepFlight(Jumper& j);
    void Land(Jumper& j);
    void Advance(Jumper& j);
    void BeginStage(Jumper& j);
    void EndStage(Jumper& j);
    /// Ends the stage if it runs, hides the panels and drops the camera the slow motion raised.
    void TakeDown(Jumper& j);
    /// Clears the jump's state; a sequence cut short takes down what it raised.
    void ClearJump(Jumper& j);
    void SetTimeScale(float scale);

    UI::UIPShotJumpTime* _uipShotJumpTime = nullptr;
    UI::UIPShotJumpScreenFx* _uipShotJumpScreenFx = nullptr;
    const Platform::Math::AnimationCurve* _fastIn = nullptr;
    JumpSounds _sounds;
    std::vector<Jumper> _jumpers; // by entity id
};

} // namespace Ketch::Systems
