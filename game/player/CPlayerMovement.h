#pragma once
// The player's run under the joystick. The scene object also carries a capsule collider and a
// rigid body; ESPlayerMovement writes the body's horizontal velocity every physics step.

#include "framework/core/ecs/EntityComponent.h"
#include "platform/assets/Fields.h"
#include "platform/math/Math.h"
#include "platform/physics/RigidBody.h"
#include "platform/rx/ReactiveProperty.h"

#include <vector>

namespace Ketch::Components {

class CPlayerMovement : public Loomwork::Core::ECS::EntityComponent<CPlayerMovement> {
public:
    float BaseVelocity = 5.0f; // m/s at full deflection, before the multipliers
    float MaxVelocity = 0.0f;  // 0 or less: no bound
    float ConstatntDownwardForce = 30.0f;
    Platform::Ref<Platform::Physics::RigidBody> RB;
    Platform::Ref<Platform::SceneObject> MovementDirPointerT; // turned to face the run direction
    /// How far the stick points away from straight up, 0..1 (1 at or past the backwards limit).
    Platform::Rx::ReactiveProperty<float> InputAngle{0.0f};
    Platform::Rx::ReactiveProperty<bool> IsMoving{false};
    std::vector<float> VelocityMultipliers;
    /// Desired horizontal run direction, recomputed every frame; not normalised.
    Platform::Vec3 VelocityVector{0.0f};
    /// Set by the shot jump for the whole leap: only the downward force is applied then.
    bool InJump = false;

    static void Describe(Platform::Assets::Fields<CPlayerMovement>& f);

protected:
    void OnComponentCreation() override;
};

/// A simpler runner: straight ahead along its facing while moving, turned by horizontal drags.
class CCharacterMovementRC : public Loomwork::Core::ECS::EntityComponent<CCharacterMovementRC> {
public:
    Platform::Rx::ReactiveProperty<bool> IsMoving{false};
    float BaseVelocity = 5.0f;
    float RotationVelocity = 1.0f; // degrees of yaw per 100 px of horizontal drag
    float MaxVelocity = 0.0f;
    float ConstatntDownwardForce = 30.0f;
    Platform::Ref<Platform::Physics::RigidBody> RB;
    std::vector<float> VelocityMultipliers;

    static void Describe(Platform::Assets::Fields<CCharacterMovementRC>& f);

protected:
    void OnComponentCreation() override;
};

} // namespace Ketch::Components
