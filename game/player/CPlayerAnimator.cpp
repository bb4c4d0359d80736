#include "game/player/CPlayerAnimator.h"

#include "platform/animation/Animator.h"
#include "platform/core/SceneObject.h"

namespace Ketch::Systems {

using namespace Platform;

void ESPlayerAnimator::OnEntityRegistered(Loomwork::Core::ECS::Entity& entity) {
    auto* movement = entity.EComponent<Components::CPlayerMovement>();
    auto* animator = entity.Object().GetComponentInChildren<Animation::Animator>();
    if (!movement || !animator) {
        if (!animator) LogWarning("no Animator on '" + entity.Object().Name() + "' or its children");
        return;
    }
    Ref<Animation::Animator> a(animator);
    AddToEntityDisposable(
        entity, movement->IsMoving.AsObservable().DistinctUntilChanged().Subscribe([a](bool moving) {
            if (a)
                a->CrossFadeInFixedTime(moving ? "Run" : "Idle",
                                        Components::CPlayerAnimator::kCrossFadeSeconds);
        }));
}

} // namespace Ketch::Systems
