#pragma once
// The finish zone: a trigger that wins the round when the player's character runs into it, and
// the money fountains it sets off. The scene object also carries a rigid body.

#include "framework/core/ecs/EntityComponent.h"
#include "platform/assets/Fields.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"

#include <vector>

namespace Ketch::Components {

class CFinishZone : public Loomwork::Core::ECS::EntityComponent<CFinishZone> {
public:
    /// The trigger that detects the character; the collider of the same object when unset.
    Platform::Ref<Platform::Physics::Collider> ZoneCollider;
    /// Seconds of game time the fountains run after the character entered.
    float FountainsDuration = 2.0f;
    std::vector<Platform::Ref<Platform::Render::ParticleSystem>> MoneyFountainsPS;

    static void Describe(Platform::Assets::Fields<CFinishZone>& f);

protected:
    void OnComponentCreation() override;
};

} // namespace Ketch::Components
