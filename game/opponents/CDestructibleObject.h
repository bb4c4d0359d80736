#pragma once
// An object that swaps its intact model for loose physical pieces when anything enters its
// trigger; the pieces tumble, then sink into the ground, and the object removes itself.

#include "framework/core/ecs/EntityComponent.h"
#include "platform/assets/Fields.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

#include <vector>

namespace Ketch::Components {

class CDestructibleObject : public Loomwork::Core::ECS::EntityComponent<CDestructibleObject> {
public:
    /// Seconds of game time the pieces collide with the player after the break.
    float ActivePhysicsCollidingWithPlayerTime = 3.0f;
    /// Further seconds of physics on the layer the player does not meet.
    float ActivePhysicsNotCollidingWithPlayerTime = 1.0f;
    /// Sinking speed, m/s.
    float OnHideYVelocity = 1.5f;
    /// Seconds of sinking.
    float HideDuration = 3.0f;
    /// kg given to each piece at the break.
    float DestructedPartsMass = 300.0f;
    /// The intact model; active until the break.
    Platform::Ref<Platform::SceneObject> UndestructedPart;
    /// Parent of the pieces; inactive until the break.
    Platform::Ref<Platform::SceneObject> DestructedPartsParent;
    int CollidingWithPlayerLayer = 13;
    int NotCollidingWithPlayerLayer = 14;
    /// The trigger that starts the break.
    Platform::Ref<Platform::Physics::Collider> ActivationCollider;
    std::vector<Platform::Ref<Platform::Physics::RigidBody>> DestructedPartsRBs;
    std::vector<Platform::Ref<Platform::Physics::Collider>> DestructedPartsColliders;

    /// Authoring: makes the intact part a kinematic trigger on the activation layer and every
    /// direct child of the pieces' parent a kinematic body with a disabled collider, and fills
    /// both lists from them. Game code never calls it.
    void ConstructObject();

    static void Describe(Platform::Assets::Fields<CDestructibleObject>& f);
};

} // namespace Ketch::Components
