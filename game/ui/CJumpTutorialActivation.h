#pragma once
// A zone of a level where the jump tutorial begins: the first time the player's character runs
// into it (on the first level, until the first win).

#include "framework/core/ecs/EntityComponent.h"
#include "platform/assets/Fields.h"
#include "platform/assets/References.h"
#include "platform/physics/Collider.h"

namespace Ketch::Components {

class CJumpTutorialActivation : public Loomwork::Core::ECS::EntityComponent<CJumpTutorialActivation> {
public:
    /// The zone's trigger; the collider of the same object when unset.
    Platform::Ref<Platform::Physics::Collider> ZoneCollider;

    static void Describe(Platform::Assets::Fields<CJumpTutorialActivation>& f) {
        f.Field("ZoneCollider", &CJumpTutorialActivation::ZoneCollider);
    }

protected:
    void OnComponentCreation() override {
        if (!ZoneCollider)
            if (auto* collider = GetComponent<Platform::Physics::Collider>())
                ZoneCollider = Platform::Ref<Platform::Physics::Collider>(collider);
    }
};

} // namespace Ketch::Components
