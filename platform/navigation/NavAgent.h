#pragma once
// NavAgent: walks its object over the navigation mesh towards a destination, avoiding other
// agents (DetourCrowd). Agents move in the tick phase, after the tick streams and tasks
// (NavigationWorld), on scaled game time; they stand still at time scale 0.
//
// The agent owns its object's position (and yaw, with UpdateRotation): each tick it writes them.
// Code that moves the transform warps the agent there. An agent whose position is not on or near
// the mesh logs one warning naming its object and stands until it is placed on the mesh.
// Disabling the agent stops it where it is and forgets its path.
//
// Units: metres, seconds, degrees.

#include "platform/core/Behaviour.h"
#include "platform/math/Math.h"

namespace Platform::Assets {
template <class T> class Fields;
}

namespace Platform::Navigation {

class NavigationWorld;
struct NavPath;

class NavAgent final : public Behaviour {
public:
    /// Top speed, m/s (default 3.5); 0 stands still.
    float Speed() const { return _speed; }
    void SetSpeed(float speed);
    /// m/s² (default 8).
    float Acceleration() const { return _acceleration; }
    void SetAcceleration(float acceleration);
    /// Turning speed of the yaw, degrees per second (default 120).
    float AngularSpeed() const { return _angularSpeed; }
    void SetAngularSpeed(float degreesPerSecond) { _angularSpeed = degreesPerSecond; }
    /// The agent stops once the path left is this short (default 0).
    float StoppingDistance() const { return _stoppingDistance; }
    void SetStoppingDistance(float distance) { _stoppingDistance = distance; }
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    float Height() const { return _height; }
    void SetHeight(float height);
    /// Whether the agent turns its object to face where it walks (default true).
    bool UpdateRotation() const { return _updateRotation; }
    void SetUpdateRotation(bool update) { _updateRotation = update; }

    /// Walks to the mesh point nearest to `target`. False when the agent is not on the mesh yet
    /// (it goes once placed) or the target is not near the mesh (then nothing changes).
    bool SetDestination(const Vec3& target);
    const Vec3& Destination() const { return _destination; }
    /// Forgets the destination; the agent slows down and stands.
    void ResetPath();
    /// Puts the agent at the mesh point nearest to `position` at once; the path goes on from there.
    bool Warp(const Vec3& position);

    /// A destination is set and the agent is on the mesh (also once it has arrived).
    bool HasPath() const;
    /// Path length left to the destination (as reachable); 0 without a path.
    float RemainingDistance() const;
    /// Stopped agents keep their path but do not follow it.
    bool IsStopped() const { return _stopped; }
    void SetStopped(bool stopped);
    bool IsOnNavMesh() const { return _index >= 0; }
    /// m/s on the mesh.
    Vec3 Velocity() const;
    /// Corners of a path from the agent to `target`, for code that plans ahead.
    bool CalculatePath(const Vec3& target, NavPath& path) const;

    /// Content sets the settings before the agent joins the crowd.
    static void Describe(Assets::Fields<NavAgent>& f);

    void OnActivate() override;
    void OnDeactivate() override;

private:
    friend class NavigationWorld;

    float _speed = 3.5f;
    float _acceleration = 8.0f;
    float _angularSpeed = 120.0f;
    float _stoppingDistance = 0.0f;
    float _radius = 0.5f;
    float _height = 2.0f;
    bool _updateRotation = true;
    bool _stopped = false;

    // Kept by the world.
    NavigationWorld* _world = nullptr;
    int _index = -1; // crowd slot, -1 while off the mesh
    bool _hasDestination = false;
    bool _requested = false; // the crowd has the move request
    bool _arrived = false;
    bool _warned = false;     // told the log it is off the mesh
    bool _placeTried = false; // placing failed for the current mesh and position
    Vec3 _destination{0.0f};
    Vec3 _pathEnd{0.0f};   // the reachable point the crowd walks to
    uint32_t _version = 0; // transform version after our last write
};

} // namespace Platform::Navigation
