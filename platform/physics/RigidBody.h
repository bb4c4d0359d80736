#pragma once
// RigidBody: makes its object (and the colliders on it and on children without a body of their
// own) one Bullet rigid body.
//
// Dynamic bodies are moved by the simulation and write their object's world position and rotation
// after every physics step; code that sets the transform of a dynamic body teleports it at the
// next step. Kinematic bodies follow their transforms (or MovePosition/MoveRotation) and push
// dynamic bodies out of the way; they are not moved by forces or gravity.
//
// Units: kilograms, metres, seconds, radians. Forces added during a physics step (OnPhysicsStep)
// act on that step; forces are cleared after each step. Settings made while the body is inactive
// take effect when it activates; forces and velocities given to an inactive body are dropped.

#include "platform/core/Behaviour.h"
#include "platform/math/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

class btRigidBody;
class btCompoundShape;

namespace Platform::Assets {
template <class T> class Fields;
}

namespace Platform::Physics {

class Collider;
class PhysicsWorld;

enum class ForceMode {
    Force,          ///< newtons, over the physics step; mass matters
    Acceleration,   ///< m/s², over the physics step; mass ignored
    Impulse,        ///< newton-seconds, at once; mass matters
    VelocityChange, ///< m/s, at once; mass ignored
};

/// Rendering interpolation of a dynamic body: the transform shows the pose between the last two
/// physics steps that matches the frame's time, from the animation step of the frame on.
enum class Interpolation { None, Interpolate };

enum RotationAxes : uint8_t {
    kRotationNone = 0,
    kRotationX = 1,
    kRotationY = 2,
    kRotationZ = 4,
    kRotationAll = 7
};

class RigidBody final : public Behaviour {
public:
    RigidBody();
    ~RigidBody() override;

    /// Default 1 kg; values at or below 0 are raised to 1e-4.
    float Mass() const { return _mass; }
    void SetMass(float mass);
    bool IsKinematic() const { return _kinematic; }
    /// Switching keeps the pose; the velocities become zero.
    void SetKinematic(bool kinematic);
    /// While kinematic the body stays out of the simulation, the broadphase and casts altogether,
    /// and costs nothing per step: for bodies that only matter once they are dynamic, such as an
    /// inactive ragdoll's, which would otherwise follow their bones every step for nothing. It joins
    /// at its transform's pose when it turns dynamic. Off by default.
    bool OutOfWorldWhileKinematic() const { return _outOfWorldWhileKinematic; }
    void SetOutOfWorldWhileKinematic(bool outOfWorld);
    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool useGravity);
    /// Linear and angular damping per second, 0..1 (defaults 0 and 0.05).
    float Drag() const { return _drag; }
    void SetDrag(float drag);
    float AngularDrag() const { return _angularDrag; }
    void SetAngularDrag(float angularDrag);
    Interpolation GetInterpolation() const { return _interpolation; }
    void SetInterpolation(Interpolation interpolation);
    /// World axes about which the simulation never turns the body (RotationAxes bits).
    uint8_t FrozenRotation() const { return _frozenRotation; }
    void SetFrozenRotation(uint8_t axes);

    /// m/s. A kinematic body reports the velocity of its last move.
    Vec3 Velocity() const;
    void SetVelocity(const Vec3& velocity);
    /// rad/s, world axes.
    Vec3 AngularVelocity() const;
    void SetAngularVelocity(const Vec3& angularVelocity);

    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    /// A force at a world point; off the centre of mass it also turns the body.
    void AddForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode = ForceMode::Force);
    /// A blast at `centre`: pushes from the centre towards the nearest point of the body, with a
    /// strength falling linearly from `force` at the centre to 0 at `radius` (no fall-off when the
    /// radius is 0; nothing beyond the radius). `upwardsModifier` lowers the apparent centre by
    /// that many metres for the direction only, which lifts the body.
    void AddExplosionForce(float force, const Vec3& centre, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    /// Moves a kinematic body at the next physics step (sweeping what is in the way); a dynamic
    /// body is placed there. Position()/Rotation() report the pending target.
    void MovePosition(const Vec3& position);
    void MoveRotation(const Quat& rotation);
    /// The body's pose: its object's world position and rotation as the simulation has it.
    Vec3 Position() const;
    Quat Rotation() const;
    Vec3 WorldCenterOfMass() const;

    bool IsSleeping() const;
    void WakeUp();

    /// The colliders that belong to this body (solid and triggers), in no particular order.
    const std::vector<Collider*>& Colliders() const { return _attached; }
    /// The Bullet body, for joints built on top (ragdolls); null while the body is inactive.
    btRigidBody* BulletBody() const { return _body.get(); }

    void OnActivate() override;
    void OnDeactivate() override;

    /// Content fields (written straight into the settings before the body activates).
    static void Describe(Assets::Fields<RigidBody>& f);

private:
    friend class PhysicsWorld;
    friend class Collider;

    /// Builds pending changes (mass, kinematic, colliders) before an immediate change of motion.
    void Prepare();
    void ApplyDamping();
    void ApplyGravity();
    void ApplyFreeze();

    float _mass = 1.0f;
    bool _kinematic = false;
    bool _outOfWorldWhileKinematic = false;
    bool Parked() const { return _kinematic && _outOfWorldWhileKinematic; }
    bool _useGravity = true;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    Interpolation _interpolation = Interpolation::None;
    RotationAxes _frozenRotation = kRotationNone;

    // Kept by the world while the body is registered.
    PhysicsWorld* _world = nullptr;
    std::unique_ptr<btRigidBody> _body;
    std::unique_ptr<btCompoundShape> _compound; // null when the body uses its one collider's shape
    static constexpr size_t kColliderRoom = 4;
    std::vector<Collider*> _attached; // colliders that belong to this body
    std::vector<Collider*> _children; // solid colliders in compound child order
    Vec3 _centerOfMass{0.0f};         // in the object's frame
    int _layer = -1;                  // layer the Bullet filter was built with
    int _depth = 0;                   // hierarchy depth; parents write their pose first
    bool _dirty = false;              // compound, mass or flags to rebuild
    bool _inWorld = false;
    bool _built = false; // has been in the world with its current colliders once
    bool _builtKinematic = false;
    bool _wasAwake = true;   // awake after the previous step
    uint8_t _stillSteps = 0; // kinematic: steps in a row that code left it where it was
    bool _hasMovePosition = false;
    bool _hasMoveRotation = false;
    Vec3 _movePosition{0.0f};
    Quat _moveRotation{1.0f, 0.0f, 0.0f, 0.0f};
    uint32_t _version = 0;       // transform version after our last sync or write
    Vec3 _writtenPosition{0.0f}; // what we last wrote to (or read from) the transform
    Quat _writtenRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 _previousPosition{0.0f}; // pose before the last step, for interpolation
    Quat _previousRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace Platform::Physics
