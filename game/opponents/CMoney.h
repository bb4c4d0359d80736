#pragma once
// A money pickup: flies to the character once it comes near and adds its amount to the round's
// reward when the character touches it. The entity also needs a CDistanceToPlayer.

#include "framework/core/ecs/EntityComponent.h"
#include "platform/assets/Fields.h"
#include "platform/assets/References.h"
#include "platform/physics/Collider.h"

#include <cstdint>

namespace Ketch::Components {

/// A pickup's flight to the character, stepped once a frame by ESMoney (state, not a routine per
/// pickup: a run of coins starts no coroutine).
struct MoneyFlight {
    bool Flying = false;
    uint64_t StartFrame = 0;
    double StartTime = 0.0;     // s of game time
    float Duration = 0.0f;      // s of game time
    Platform::Vec3 Start{0.0f}; // world
    float EndHeight = 0.0f;     // world y, m
    float TopHeight = 0.0f;     // world y, m
    Platform::Ref<Platform::SceneObject> Target;
};

class CMoney : public Loomwork::Core::ECS::EntityComponent<CMoney> {
public:
    /// Money added to the round's reward on pickup.
    int MoneyAmount = 0;
    /// Metres from the player at which the flight starts; 0: only a touch collects it.
    float PickUpRange = 0.0f;
    /// Metres of the flight arc above its end point.
    float PullHeight = 1.0f;
    /// Metres of the end point above the character's origin.
    float PullHeightOffset = 1.0f;
    /// Seconds of game time the flight takes.
    float PullTime = 0.4f;
    /// Spawned from the object pool: goes back there instead of being destroyed.
    bool PoolVariant = false;
    /// The trigger that detects the character's touch.
    Platform::Ref<Platform::Physics::Collider> ActivationCollider;
    /// Spawned from the pool where the pickup was collected; optional.
    Platform::Assets::TemplateRef<> PickUpFxTemplate;
    MoneyFlight Flight;

    static void Describe(Platform::Assets::Fields<CMoney>& f);
};

} // namespace Ketch::Components
