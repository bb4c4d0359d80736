#pragma once
// A light object that waits as a trigger and turns into a physical body when anything touches
// it; it tumbles, then sinks into the ground and removes itself.

#include "framework/core/ecs/EntityComponent.h"
#include "platform/assets/Fields.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

namespace Ketch::Components {

class CMovableObject : public Loomwork::Core::ECS::EntityComponent<CMovableObject> {
public:
    Platform::Ref<Platform::Physics::RigidBody> RB;
    /// A trigger until touched.
    Platform::Ref<Platform::Physics::Collider> Collider;
    /// Seconds of game time it collides with the player after activation.
    float ActivePhysicsCollidingWithPlayerTime = 3.0f;
    /// Further seconds of physics on the layer the player does not meet.
    float ActivePhysicsNotCollidingWithPlayerTime = 1.0f;
    /// Sinking speed, m/s.
    float OnHideYVelocity = 1.5f;
    /// Seconds of sinking.
    float HideDuration = 3.0f;
    /// Layer of the collider's object while waiting.
    int ActivationLayer = 15;
    int CollidingWithPlayerLayer = 13;
    int NotCollidingWithPlayerLayer = 14;

    /// Kinematic interpolated body, trigger collider on the activation layer; run at creation.
    void AdjustParameters();

    static void Describe(Platform::Assets::Fields<CMovableObject>& f);

protected:
    void OnComponentCreation() override { AdjustParameters(); }
};

} // namespace Ketch::Components
