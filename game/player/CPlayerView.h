#pragma once
// How the player's character looks: the presentation state, the run cycle and its rate, the upper
// body turned to the target (the legs flipped round to run backwards when it is behind), the arm aim
// rig, the arm kick on every shot, hit reactions, and the pose constraints of the shot jump.
// ESPlayerView and ESPlayerShotJumpView do the work.

#include "framework/core/ecs/EntityComponent.h"
#include "game/player/CharacterViewStates.h"
#include "platform/animation/ClipLibrary.h"
#include "platform/assets/Fields.h"
#include "platform/assets/References.h"
#include "platform/math/AnimationCurve.h"
#include "platform/math/Math.h"
#include "platform/rx/DisposableBag.h"
#include "platform/rx/ReactiveProperty.h"
#include "platform/rx/Subject.h"

namespace Platform::Animation {
class Animator;
class MultiAimConstraint;
class Rig;
} // namespace Platform::Animation

namespace Ketch::Components {

class CPlayerView : public Loomwork::Core::ECS::EntityComponent<CPlayerView> {
public:
    // Unset references are taken from the humanoid body on the same object at creation.
    float RunThreshold = 0.2f;                 // m/s of horizontal speed from which the character runs
    float StandardRunAnimationVelocity = 5.0f; // m/s at which the run cycle plays at rate 1
    Platform::Ref<Platform::Animation::Animator> Anim;
    float TargetingRotationSpeed = 7.0f; // rad/s of the upper body
    Platform::Ref<Platform::Animation::Rig> AimRig;
    float RigWeightChangeDuration = 0.5f; // real s for the aim rig to blend in or out
    Platform::Math::AnimationCurve RigWeightIncreaseCurve =
        Platform::Math::AnimationCurve::EaseInOut(0, 0, 1, 1);
    Platform::Math::AnimationCurve RigWeightDecreaseCurve =
        Platform::Math::AnimationCurve::EaseInOut(0, 0, 1, 1);
    Platform::Ref<Platform::SceneObject> RightArmAimTarget;
    Platform::Ref<Platform::SceneObject> LeftArmAimTarget;
    /// Shape of the arm kick over 0..1 (out, then the same shape back).
    Platform::Math::AnimationCurve OnShotHansdAC = Platform::Math::AnimationCurve::EaseInOut(0, 0, 1, 1);
    float RightArmOnShotZRotationChange = 30.0f; // degrees about the aim target's local Z
    float LeftArmOnShotZRotationChange = -30.0f; // degrees
    float OnShotArmsMovementDuration = 0.3f;     // game s of the whole kick, out and back
    /// The animated body's root: turned 180 degrees about the vertical to run backwards.
    Platform::Ref<Platform::SceneObject> AnimationAvatarBase;
    /// The upper-body bone whose heading is driven.
    Platform::Ref<Platform::SceneObject> BodyPart;
    Platform::Ref<Platform::Animation::Rig> ShotJumpRig;
    Platform::Ref<Platform::Animation::MultiAimConstraint> ShotJumpLegsAC;
    Platform::Ref<Platform::Animation::MultiAimConstraint> ShotJumpBodyAC;
    Platform::Ref<Platform::SceneObject> ShotJumpAimTarget;
    // The jump pose's timings (game s, slowed with the jump) and angles (degrees between the
    // character's forward and the first target seen).
    float ShotJumpRigStartTime = 0.0f;               // after the first target: legs and a delayed aim
    float ShotJumpRigEndTime = 0.0f;                 // after take-off: the jump aiming ends
    float ShotJumpRecoverRotationStartTime = 0.0f;   // after take-off: the turn to the target starts
    float ShotJumpRecoverRotationDuration = 0.0f;    // length of that turn
    float ShotJumpBodyAimWithDelayAfterAngle = 0.0f; // from this angle up the aim waits
    float ShotJumpBodyNotAimingBeforeAngle = 0.0f;   // up to this angle the body does not aim
    float ShotJumpBodyMaxAimingAtAngle = 0.0f;       // from this angle up the body aims fully
    Platform::IVec2 ShotJumpLegsAimInAngles{0, 0};   // open interval in which the legs aim
    float ShotJumpLegsMaxAimAtAngle = 80.0f;         // where the legs aim fully
    float ShotJumpWeightsDumpTime = 0.4f;            // game s of every jump weight change

    Platform::Rx::ReactiveProperty<CharacterViewStates> CurrentState{CharacterViewStates::Showcase};
    /// Horizontal velocity of the body (m/s), refreshed every frame in gameplay.
    Platform::Vec3 CurrentVelocity{0.0f};
    Platform::Vec3 DefaultRightArmTargetRotationEulers{0.0f}; // degrees
    Platform::Vec3 DefaultLeftArmTargetRotationEulers{0.0f};  // degrees
    Platform::Rx::Subject<> PlayHitReaction;
    /// The first clip of the state the animator blends into, once per new clip.
    Platform::Rx::Subject<Platform::Animation::ClipPtr> AnimatorTransition;
    /// Everything bound for the current state.
    Platform::Rx::DisposableBag CurrentStateDisposables;

    static void Describe(Platform::Assets::Fields<CPlayerView>& f);

protected:
    void OnComponentCreation() override;
    void OnComponentDisable() override { CurrentStateDisposables.Clear(); }
};

} // namespace Ketch::Components
