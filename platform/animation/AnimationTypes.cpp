#include "platform/animation/AnimationTypes.h"

#include "platform/animation/Animator.h"
#include "platform/animation/MultiAimConstraint.h"
#include "platform/animation/Ragdoll.h"
#include "platform/animation/RigBuilder.h"
#include "platform/assets/TypeRegistry.h"

namespace Platform::Animation {

void RegisterTypes(Assets::TypeRegistry& registry) {
    registry.Add<AnimationClipAsset>();
    registry.Add<AnimatorControllerAsset>();
    registry.Add<Animator>();
    registry.Add<Rig>();
    registry.Add<RigBuilder>();
    registry.Add<RigConstraint>();
    registry.Add<MultiAimConstraint>();
    registry.Add<Ragdoll>();
}

} // namespace Platform::Animation
