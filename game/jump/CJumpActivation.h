#pragma once
// A jump zone placed in a level: in automatic mode the player's character leaps along the zone's
// direction when it runs in, once per registration, and only while the zone still has a purpose
// (one of its enemies alive, none of its siblings used).

#include "framework/core/ecs/EntityComponent.h"
#include "game/opponents/CEnemy.h"
#include "platform/assets/Fields.h"
#include "platform/assets/References.h"
#include "platform/physics/Collider.h"

#include <vector>

namespace Ketch::Components {

class CJumpActivation : public Loomwork::Core::ECS::EntityComponent<CJumpActivation> {
public:
    /// The zone's trigger; the collider of the same object when unset.
    Platform::Ref<Platform::Physics::Collider> ZoneCollider;
    /// Its forward is the jump's direction (the zone's own forward when unset).
    Platform::Ref<Platform::SceneObject> JumpDirectionT;
    /// A marker on the ground, switched off when the zone is made.
    Platform::Ref<Platform::SceneObject> OnGroundView;
    /// Not empty: the zone fires only while one of these is alive.
    std::vector<Platform::Ref<CEnemy>> ConnectedEnemies;
    /// Not empty: the zone fires only while none of these has fired.
    std::vector<Platform::Ref<CJumpActivation>> CombineWith;

    /// The forward of JumpDirectionT, read at every enable.
    Platform::Vec3 JumpDirection{0.0f, 0.0f, 1.0f};
    bool Activated = false;

    static void Describe(Platform::Assets::Fields<CJumpActivation>& f);

protected:
    void OnComponentCreation() override;
    void OnComponentEnable() override;
};

} // namespace Ketch::Components
