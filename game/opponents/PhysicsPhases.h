#pragma once
// The timed life of a level object once it turned physical (a broken crate's pieces, a pushed
// box): it meets the player for a while, then only the world, then freezes, sinks at a constant
// speed and is removed. One frame watch in the entity's bag walks the steps, so an object
// removed early (a level unload) does nothing more. The watch can be made ahead (when the object
// registers), so turning physical in play allocates nothing.

#include "framework/core/ecs/OnEntitySystem.h"
#include "platform/physics/RigidBody.h"

#include <functional>
#include <memory>

namespace Ketch::Systems {

struct PhysicsPhaseTimes {
    float WithPlayer = 3.0f;    // s
    float WithoutPlayer = 1.0f; // s
    float HideDuration = 3.0f;  // s
    float HideYVelocity = 1.5f; // m/s, downwards
};

struct PhysicsPhaseSteps {
    /// Move to the layer the player does not meet.
    std::function<void()> LeavePlayer;
    /// Make the bodies kinematic and switch their colliders off.
    std::function<void()> Freeze;
    /// Move the bodies down by this many metres (once per frame while sinking).
    std::function<void(float)> Sink;
};

struct PhysicsPhaseState;

/// The phases of one entity, readied ahead: the frame watch waits in the entity's bag until Start.
class PhysicsPhases {
public:
    PhysicsPhases(Loomwork::Core::ECS::OnEntitySystem& system, Loomwork::Core::ECS::Entity& entity,
                  PhysicsPhaseSteps steps);
    /// The entity has just turned physical: the phases begin (once; later calls do nothing). The
    /// entity's object is destroyed one frame after the sinking ends.
    void Start(const PhysicsPhaseTimes& times) const;

private:
    std::shared_ptr<PhysicsPhaseState> _state;
};

/// Readies and starts the phases at once, for an entity that has just turned physical.
void RunPhysicsPhases(Loomwork::Core::ECS::OnEntitySystem& system, Loomwork::Core::ECS::Entity& entity,
                      const PhysicsPhaseTimes& times, PhysicsPhaseSteps steps);

/// Moves a kinematic body down by `dy` metres (moves of one physics step add up).
void SinkBody(Platform::Physics::RigidBody& body, float dy);

} // namespace Ketch::Systems
