#pragma once
// The player's shot jump: the leap's tuning, its live state and the streams that order and steer it.
// ESPlayerShotJump flies it, ESPlayerShotJumpInput and ESJumpActivation order it,
// ESPlayerShotJumpShooting marks and fires during its stage.

#include "framework/core/ecs/EntityComponent.h"
#include "platform/assets/Fields.h"
#include "platform/assets/References.h"
#include "platform/math/Math.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/rx/ReactiveProperty.h"
#include "platform/rx/Subject.h"

namespace Ketch::Components {

class CPlayerShotJump : public Loomwork::Core::ECS::EntityComponent<CPlayerShotJump> {
public:
    float ShotJumpDuration = 1.7f;                     // s of game time in the air
    float ShotJumpHeight = 0.0f;                       // m above the take-off point at the apex
    float ShotJumpDistance = 7.0f;                     // m along the ground
    float StoppedTimeDuration = 1.0f;                  // real s of the shooting stage
    float StoppedTimeScale = 0.05f;                    // time scale in the stage
    float SlowedTimeScale = 0.5f;                      // time scale of the first slow-down
    float TimeSlowDuration1 = 0.3f;                    // real s from 1 to SlowedTimeScale
    float TimeSlowDuration2 = 0.3f;                    // real s from SlowedTimeScale to StoppedTimeScale
    float TimeUnslowDuration = 0.3f;                   // real s back to 1
    float CantStopTimeAfter = 0.6f;                    // flight s after which slow motion may not begin
    float TimeSlowingStartAt = 0.3f;                   // flight s before which slow motion does not begin
    Platform::Physics::LayerMask HitMask = 0;          // what taps in the stage can hit
    int MaxShots = 10;                                 // marks per jump
    float ShotsInterval = 0.1f;                        // s between shots at the marks
    float NextJumpAvailableInterval = 1.0f;            // real s after a landing before the next jump
    float InvulnerabilityAfterJumpDuration = 0.5f;     // s of game time after landing
    Platform::Assets::TemplateRef<> LandingFxTemplate; // a puff where the feet touch down (pooled)

    Platform::Rx::ReactiveProperty<bool> InJump{false};
    Platform::Rx::ReactiveProperty<bool> InShootingMode{false};
    /// A jump order with its direction (need not be normalised).
    Platform::Rx::Subject<Platform::Vec3> ActivateShotJump;
    /// Ends the shooting stage early (not in the tutorial).
    Platform::Rx::Subject<> StopShootingStage;
    Platform::Rx::Subject<> ActivateShotJumpCam;
    Platform::Rx::Subject<> DeactivateShotJumpCam;

    /// Manual jumps are refused while false.
    bool CanJump = true;
    /// The tutorial's jump: time stops fully and only StopTutorialShootingStage ends the stage.
    bool TutorialJump = false;
    /// With TutorialJump, taps do not mark.
    bool DontShoot = false;
    /// Distinct enemies marked in this jump.
    Platform::Rx::ReactiveProperty<int> EnemiesTargettedCount{0};
    /// Distinct enemies marked with a headshot in this jump; reset at take-off.
    int HeadshotsCount = 0;
    Platform::Rx::Subject<> FiredAllBullets;
    Platform::Rx::Subject<> StopTutorialShootingStage;

    static void Describe(Platform::Assets::Fields<CPlayerShotJump>& f) {
        f.Field("ShotJumpDuration", &CPlayerShotJump::ShotJumpDuration)
            .Field("ShotJumpHeight", &CPlayerShotJump::ShotJumpHeight)
            .Field("ShotJumpDistance", &CPlayerShotJump::ShotJumpDistance)
            .Field("StoppedTimeDuration", &CPlayerShotJump::StoppedTimeDuration)
            .Field("StoppedTimeScale", &CPlayerShotJump::StoppedTimeScale)
            .Field("SlowedTimeScale", &CPlayerShotJump::SlowedTimeScale)
            .Field("TimeSlowDuration1", &CPlayerShotJump::TimeSlowDuration1)
            .Field("TimeSlowDuration2", &CPlayerShotJump::TimeSlowDuration2)
            .Field("TimeUnslowDuration", &CPlayerShotJump::TimeUnslowDuration)
            .Field("CantStopTimeAfter", &CPlayerShotJump::CantStopTimeAfter)
            .Field("TimeSlowingStartAt", &CPlayerShotJump::TimeSlowingStartAt)
            .Field("HitMask", &CPlayerShotJump::HitMask)
            .Field("MaxShots", &CPlayerShotJump::MaxShots)
            .Field("ShotsInterval", &CPlayerShotJump::ShotsInterval)
            .Field("NextJumpAvailableInterval", &CPlayerShotJump::NextJumpAvailableInterval)
            .Field("InvulnerabilityAfterJumpDuration", &CPlayerShotJump::InvulnerabilityAfterJumpDuration)
            .Field("LandingFxTemplate", &CPlayerShotJump::LandingFxTemplate);
    }

protected:
    void OnComponentEnable() override {
        CanJump = true;
        TutorialJump = false;
        DontShoot = false;
    }
};

} // namespace Ketch::Components
