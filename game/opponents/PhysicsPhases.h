#pragma once
// The timed life of a level object once it turned physical (a broken crate's pieces, a pushed
// box): it meets the player for a while, then only the world, then freezes, sinks at a constant
// speed and is removed. One frame watch in the entity's bag walks the steps, so an object
// removed early (a level unload) does nothing more.

#include "framework/core/ecs/OnEntitySystem.h"
#include "platform/physics/RigidBody.h"

#include <functional>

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

/// Starts the phases for an entity that has just turned physical; the entity's object is
/// destroyed one frame after the sinking ends.
void RunPhysicsPhases(Loomwork::Core::ECS::OnEntitySystem& system, Loomwork::Core::ECS::Entity& entity,
                      const PhysicsPhaseTimes& times, PhysicsPhaseSteps steps);

/// Moves a kinematic body down by `dy` metres (moves of one physics step add up).
void SinkBody(Platform::Physics::RigidBody& body, float dy);

} // namespace Ketch::Systems
