#include "game/player/CPlayerView.h"

#include "game/characters/HumanoidBuilder.h"
#include "game/characters/HumanoidSkeleton.h"
#include "game/player/CombatWiring.h"
#include "platform/animation/Animator.h"
#include "platform/animation/MultiAimConstraint.h"
#include "platform/animation/Rig.h"

namespace Ketch::Components {

using namespace Platform;

void CPlayerView::Describe(Assets::Fields<CPlayerView>& f) {
    f.Field("RunThreshold", &CPlayerView::RunThreshold)
        .Field("StandardRunAnimationVelocity", &CPlayerView::StandardRunAnimationVelocity)
        .Field("Anim", &CPlayerView::Anim)
        .Field("TargetingRotationSpeed", &CPlayerView::TargetingRotationSpeed)
        .Field("AimRig", &CPlayerView::AimRig)
        .Field("RigWeightChangeDuration", &CPlayerView::RigWeightChangeDuration)
        .Field("RigWeightIncreaseCurve", &CPlayerView::RigWeightIncreaseCurve)
        .Field("RigWeightDecreaseCurve", &CPlayerView::RigWeightDecreaseCurve)
        .Field("RightArmAimTarget", &CPlayerView::RightArmAimTarget)
        .Field("LeftArmAimTarget", &CPlayerView::LeftArmAimTarget)
        .Field("OnShotHansdAC", &CPlayerView::OnShotHansdAC)
        .Field("RightArmOnShotZRotationChange", &CPlayerView::RightArmOnShotZRotationChange)
        .Field("LeftArmOnShotZRotationChange", &CPlayerView::LeftArmOnShotZRotationChange)
        .Field("OnShotArmsMovementDuration", &CPlayerView::OnShotArmsMovementDuration)
        .Field("AnimationAvatarBase", &CPlayerView::AnimationAvatarBase)
        .Field("BodyPart", &CPlayerView::BodyPart)
        .Field("ShotJumpRig", &CPlayerView::ShotJumpRig)
        .Field("ShotJumpLegsAC", &CPlayerView::ShotJumpLegsAC)
        .Field("ShotJumpBodyAC", &CPlayerView::ShotJumpBodyAC)
        .Field("ShotJumpAimTarget", &CPlayerView::ShotJumpAimTarget)
        .Field("ShotJumpRigStartTime", &CPlayerView::ShotJumpRigStartTime)
        .Field("ShotJumpRigEndTime", &CPlayerView::ShotJumpRigEndTime)
        .Field("ShotJumpRecoverRotationStartTime", &CPlayerView::ShotJumpRecoverRotationStartTime)
        .Field("ShotJumpRecoverRotationDuration", &CPlayerView::ShotJumpRecoverRotationDuration)
        .Field("ShotJumpBodyAimWithDelayAfterAngle", &CPlayerView::ShotJumpBodyAimWithDelayAfterAngle)
        .Field("ShotJumpBodyNotAimingBeforeAngle", &CPlayerView::ShotJumpBodyNotAimingBeforeAngle)
        .Field("ShotJumpBodyMaxAimingAtAngle", &CPlayerView::ShotJumpBodyMaxAimingAtAngle)
        .Field("ShotJumpLegsAimInAngles", &CPlayerView::ShotJumpLegsAimInAngles)
        .Field("ShotJumpLegsMaxAimAtAngle", &CPlayerView::ShotJumpLegsMaxAimAtAngle)
        .Field("ShotJumpWeightsDumpTime", &CPlayerView::ShotJumpWeightsDumpTime);
}

void CPlayerView::OnComponentCreation() {
    if (const auto* humanoid = HumanoidOf(Object())) {
        using S = Characters::HumanoidSkeleton;
        auto object = [](Transform* t) { return t ? Ref<SceneObject>(t->Object()) : Ref<SceneObject>(); };
        if (!Anim) Anim = Ref<Animation::Animator>(humanoid->Anim);
        if (!AimRig) AimRig = Ref<Animation::Rig>(humanoid->AimRig);
        if (!RightArmAimTarget) RightArmAimTarget = object(humanoid->RightArmAimTarget);
        if (!LeftArmAimTarget) LeftArmAimTarget = object(humanoid->LeftArmAimTarget);
        if (!AnimationAvatarBase && humanoid->Body) AnimationAvatarBase = Ref<SceneObject>(humanoid->Body);
        if (!BodyPart) BodyPart = object(humanoid->Bone(S::kUpperBody));
        if (!ShotJumpRig) ShotJumpRig = Ref<Animation::Rig>(humanoid->ShotJumpRig);
        if (!ShotJumpLegsAC) ShotJumpLegsAC = Ref<Animation::MultiAimConstraint>(humanoid->ShotJumpLegs);
        if (!ShotJumpBodyAC) ShotJumpBodyAC = Ref<Animation::MultiAimConstraint>(humanoid->ShotJumpBody);
        if (!ShotJumpAimTarget) ShotJumpAimTarget = object(humanoid->ShotJumpAimTarget);
    }
    if (SceneObject* right = RightArmAimTarget.Get())
        DefaultRightArmTargetRotationEulers = right->GetTransform().LocalEulerAngles();
    if (SceneObject* left = LeftArmAimTarget.Get())
        DefaultLeftArmTargetRotationEulers = left->GetTransform().LocalEulerAngles();
}

} // namespace Ketch::Components
