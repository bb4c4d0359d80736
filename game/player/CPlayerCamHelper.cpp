#include "game/player/CPlayerCamHelper.h"

#include "platform/assets/References.h"

namespace Ketch::Components {

void CPlayerCamHelper::Describe(Platform::Assets::Fields<CPlayerCamHelper>& f) {
    using C = CPlayerCamHelper;
    f.Field("CamFocusT", &C::CamFocusT)
        .Field("ShotJumpCamFocusT", &C::ShotJumpCamFocusT)
        .Field("DeathCamFocusT", &C::DeathCamFocusT)
        .Field("FinishCamFocusT", &C::FinishCamFocusT)
        .Field("OnDamageShakeSource", &C::OnDamageShakeSource)
        .Field("OnNormalToAimRotationSmoothTime", &C::OnNormalToAimRotationSmoothTime)
        .Field("NormalToAimRotationSmoothTimeDuration", &C::NormalToAimRotationSmoothTimeDuration)
        .Field("OnTargetChangeRotationSmoothTime", &C::OnTargetChangeRotationSmoothTime)
        .Field("NoTargetRotationSmoothTime", &C::NoTargetRotationSmoothTime)
        .Field("NoTargetRotationSmoothTimeAfterOppositeMovemebt",
               &C::NoTargetRotationSmoothTimeAfterOppositeMovemebt)
        .Field("OnAimToNormalTransitionRotationSmoothTime", &C::OnAimToNormalTransitionRotationSmoothTime)
        .Field("AimToNormalTransitionDuration", &C::AimToNormalTransitionDuration)
        .Field("OnOppositeMovementCamRotationDelay", &C::OnOppositeMovementCamRotationDelay)
        .Field("TargetLoseDuration", &C::TargetLoseDuration)
        .Field("AfterShotJumpCamDisableDelay", &C::AfterShotJumpCamDisableDelay)
        .Field("OnDamageImpulseStrength", &C::OnDamageImpulseStrength);
}

} // namespace Ketch::Components
