#pragma once
// The camera focus points the player's character carries, and the tuning of how they turn.
// ESPlayerCamHelper moves them every frame and tells MCamera which camera to use.

#include "framework/core/ecs/EntityComponent.h"
#include "platform/assets/Fields.h"
#include "platform/camera/CameraShake.h"
#include "platform/rx/Subject.h"

namespace Ketch::Components {

class CPlayerCamHelper : public Loomwork::Core::ECS::EntityComponent<CPlayerCamHelper> {
public:
    Platform::Ref<Platform::SceneObject> CamFocusT; // detached into world space at registration
    Platform::Ref<Platform::SceneObject> ShotJumpCamFocusT;
    Platform::Ref<Platform::SceneObject> DeathCamFocusT;
    Platform::Ref<Platform::SceneObject> FinishCamFocusT;
    Platform::Ref<Platform::Camera::CameraImpulseSource> OnDamageShakeSource;

    float OnNormalToAimRotationSmoothTime = 0.1f;
    float NormalToAimRotationSmoothTimeDuration = 0.5f;
    float OnTargetChangeRotationSmoothTime = 0.3f;
    float NoTargetRotationSmoothTime = 0.3f;
    float NoTargetRotationSmoothTimeAfterOppositeMovemebt = 1.0f;
    float OnAimToNormalTransitionRotationSmoothTime = 1.0f;
    float AimToNormalTransitionDuration = 1.0f;
    float OnOppositeMovementCamRotationDelay = 1.0f;
    float TargetLoseDuration = 2.0f;
    float AfterShotJumpCamDisableDelay = 1.0f;
    float OnDamageImpulseStrength = 1.0f;

    /// Fired by the win sequence.
    Platform::Rx::Subject<> ActivateFinishCam;

    static void Describe(Platform::Assets::Fields<CPlayerCamHelper>& f);
};

} // namespace Ketch::Components
