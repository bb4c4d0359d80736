#pragma once
// Targeting: CTarget makes its entity something that may be aimed at; CTargeting makes its entity
// look for the nearest suitable CTarget once per physics step (ESTargeting) and publish it.

#include "framework/core/ecs/EntityComponent.h"
#include "platform/assets/Fields.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/rx/ReactiveProperty.h"

#include <vector>

namespace Ketch::Systems {
class ESTargeting;
}

namespace Ketch::Components {

class CTarget : public Loomwork::Core::ECS::EntityComponent<CTarget> {
public:
    /// The group this target belongs to (the player's side, the enemies', ...).
    int GroupIndex = 0;

    static void Describe(Platform::Assets::Fields<CTarget>& f) {
        f.Field("GroupIndex", &CTarget::GroupIndex);
    }
};

class CTargeting : public Loomwork::Core::ECS::EntityComponent<CTargeting> {
public:
    /// Groups whose members this entity may target; group 0 when left empty.
    std::vector<int> TargetGroupsIndexes;
    /// Metres between the two objects' positions; a target exactly this far counts.
    float ShootingRange = 0.0f;
    /// Whether a line of sight one metre above both positions is required.
    bool CheckWalls = false;
    Platform::Physics::LayerMask WallsMask = 0;
    /// Whether every suitable target of the last scan is kept in VisibleTargets.
    bool StoreVisibleTargets = false;

    Platform::Rx::ReactiveProperty<bool> ShootingIsActive{false};
    /// The nearest suitable target, or null.
    Platform::Rx::ReactiveProperty<Platform::Ref<CTarget>> CurrentTarget;
    /// Suitable targets of the last scan, in scan order (only with StoreVisibleTargets).
    std::vector<CTarget*> VisibleTargets;
    /// Suspends targeting; false again every time the component is enabled.
    bool DisableTargeting = false;

    static void Describe(Platform::Assets::Fields<CTargeting>& f);

protected:
    friend class Systems::ESTargeting;
    /// The target last published, compared by identity only: a destroyed target reads as none
    /// through its Ref, and its loss must still be announced.
    const CTarget* _published = nullptr;

    void OnComponentCreation() override {
        if (TargetGroupsIndexes.empty()) TargetGroupsIndexes.push_back(0);
    }
    void OnComponentEnable() override { DisableTargeting = false; }
};

} // namespace Ketch::Components
