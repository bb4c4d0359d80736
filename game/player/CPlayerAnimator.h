#pragma once
// Plays the character's run: cross-fades the Animator on its object (or a child) between "Idle"
// and "Run" as CPlayerMovement.IsMoving changes. ESPlayerAnimator does the work.

#include "framework/core/ecs/EntityComponent.h"
#include "framework/core/ecs/OnEntitySystem.h"
#include "framework/core/ecs/System.h"
#include "game/player/CPlayerMovement.h"
#include "platform/assets/Fields.h"

namespace Ketch::Components {

class CPlayerAnimator : public Loomwork::Core::ECS::EntityComponent<CPlayerAnimator> {
public:
    static constexpr float kCrossFadeSeconds = 0.15f;
    static void Describe(Platform::Assets::Fields<CPlayerAnimator>&) {}
};

} // namespace Ketch::Components

namespace Ketch::Systems {

class ESPlayerAnimator
    : public Loomwork::Core::ECS::System<ESPlayerAnimator, Loomwork::Core::ECS::OnEntitySystem,
                                         Loomwork::Core::ECS::OnEntitiesWithComponents<
                                             Components::CPlayerAnimator, Components::CPlayerMovement>> {
public:
    static void Describe(Platform::Assets::Fields<ESPlayerAnimator>&) {}

protected:
    void OnEntityRegistered(Loomwork::Core::ECS::Entity& entity) override;
};

} // namespace Ketch::Systems
