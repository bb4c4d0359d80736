#pragma once
// What an enemy bot shows: its animator states, the lower and upper body turned apart so it can run
// one way and aim another, the head aim, and the alert "!" over the head (ESEnemyView).

#include "framework/core/ecs/EntityComponent.h"
#include "platform/animation/ClipLibrary.h"
#include "platform/assets/Fields.h"
#include "platform/assets/References.h"
#include "platform/rx/Subject.h"

#include <memory>

namespace Platform::Animation {
class Animator;
class Rig;
} // namespace Platform::Animation

namespace Ketch::Components {

class CEnemyView : public Loomwork::Core::ECS::EntityComponent<CEnemyView> {
public:
    // Unset references are taken from the humanoid body on the same object at creation.
    Platform::Ref<Platform::Animation::Animator> Anim;
    Platform::Ref<Platform::SceneObject> BottomBodyTransform;
    Platform::Ref<Platform::SceneObject> UpperBodyTransform;
    float RunThreshold = 0.2f;                            // m/s
    float StandardRunAnimationVelocity = 5.0f;            // m/s at which the run plays at rate 1
    Platform::Vec2 FirstAnimationRandomDelay{0.0f, 0.0f}; // s, min and max
    Platform::Ref<Platform::Animation::Rig> HeadAimRig;
    Platform::Ref<Platform::SceneObject> HeadAimTarget;
    float TargetingRotationSpeed = 5.0f;  // rad/s of the upper body; the legs turn twice as fast
    float AdditionalRunAimAngle = 35.0f;  // degrees
    float AdditionalIdleAimAngle = 55.0f; // degrees
    Platform::Ref<Platform::SceneObject> AgroIndicatorO;
    Platform::Ref<Platform::SceneObject> AgroIndicatorViewRT;
    float AIAnimationStartDelay = 0.7f; // s
    float AIMaxScale = 1.2f;
    float AIScaleUpDuration = 0.15f;  // s
    float AIScaleDownDuration = 0.1f; // s
    float AIShowDuration = 0.8f;      // s

    Platform::Vec3 CurrentVelocity{0.0f};
    Platform::Ref<Platform::SceneObject> AimTargetT;
    Platform::Vec3 TargetBottomPartDir{0.0f, 0.0f, 1.0f};
    Platform::Vec3 TargetUpperPartDir{0.0f, 0.0f, 1.0f};
    Platform::Vec3 CurrentBottomPartDir{0.0f, 0.0f, 1.0f};
    Platform::Vec3 CurrentUpperPartDir{0.0f, 0.0f, 1.0f};
    bool TurnsPending = false; // the body turns wait for the animator's next pose
    Platform::Rx::Subject<> PlayHitReaction;
    Platform::Rx::Subject<Platform::Animation::ClipPtr> AnimatorTransition;
    Platform::Rx::Subject<> ShowAgroIndicator;

    static void Describe(Platform::Assets::Fields<CEnemyView>& f);

protected:
    void OnComponentCreation() override;
};

} // namespace Ketch::Components
