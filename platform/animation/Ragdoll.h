#pragma once
// A ragdoll: rigid bodies on the main bones of a character, hung on each other by joints. While the
// ragdoll is off the bodies are kinematic and follow the animated bones; switched on, they become
// dynamic where they stand (the pose at the switch is kept: each joint is built from the pose of
// that moment, with its limits measured from the rest pose), optionally with the velocities of the
// last animated motion, and the animator beside is disabled.
//
// Code may also switch the bodies' kinematic flags itself (as gameplay that lists the bodies does):
// a joint works whenever one of its two bodies is dynamic. The joints join the Bullet world only for
// the length of each physics step (added after the step's handlers, hooks and tasks, taken out
// right after the world stepped), so nothing that code does between steps can leave a joint on a
// body that is gone. Switch the ragdoll off (or its whole character) before disabling one of its
// bodies on its own. Such code may also tell the ragdoll whether its bodies are in use
// (SetExternallyActive): told they are not, it skips its work every step, which matters with a
// crowd of characters standing on their feet.

#include "platform/animation/RagdollJointKind.h"
#include "platform/assets/References.h"
#include "platform/core/Behaviour.h"
#include "platform/physics/RigidBody.h"

#include <memory>
#include <vector>

class btTypedConstraint;
class btDiscreteDynamicsWorld;

namespace Platform::Animation {

class Animator;

struct RagdollJoint {
    /// The body that hangs (the child bone's).
    Ref<Physics::RigidBody> Body;
    /// The body it hangs on (the nearest parent bone's).
    Ref<Physics::RigidBody> ConnectedBody;
    RagdollJointKind Kind = RagdollJointKind::Cone;
    /// In the hanging bone's space: the hinge's axis, or the cone's axis (along the limb).
    Vec3 Axis{0.0f, -1.0f, 0.0f};
    /// Degrees. Hinge: the bend range about Axis (min, max). Cone: swing (x) and twist (y) limits.
    Vec2 Limits{45.0f, 20.0f};
    static void Describe(Assets::Fields<RagdollJoint>& f);
};

class Ragdoll : public Behaviour {
public:
    /// Every body of the ragdoll, the root (hips) first.
    std::vector<Ref<Physics::RigidBody>> Bodies;
    std::vector<RagdollJoint> Joints;
    /// Disabled while the ragdoll is on, enabled again when it goes off; may be empty.
    Ref<Animator> Anim;
    /// Bodies start with the velocity of the animated motion of the last physics step.
    bool InheritVelocity = true;
    static void Describe(Assets::Fields<Ragdoll>& f);

    Ragdoll();
    ~Ragdoll() override;

    bool RagdollActive() const { return _ragdollActive; }
    /// On: bodies dynamic, animator off. Off: bodies kinematic with zero velocity, animator on.
    void SetRagdollActive(bool active);
    Physics::RigidBody* RootBody() const { return Bodies.empty() ? nullptr : Bodies.front().Get(); }

    /// For code that switches the bodies' kinematic flags itself: whether any body is dynamic now.
    /// Told not, the ragdoll places no joints and follows no root until told otherwise (a ragdoll
    /// switched on from there starts its out-of-world bodies at rest). SetRagdollActive ends it.
    void SetExternallyActive(bool active);
    /// Told by SetExternallyActive that no body is in use.
    bool ExternallyInactive() const { return _external == External::Inactive; }

    /// On every body (the force mode as RigidBody::AddForce takes it; kinematic bodies ignore it).
    void AddForce(const Vec3& force, Physics::ForceMode mode = Physics::ForceMode::Impulse);
    /// A blast on every body: RigidBody::AddExplosionForce, by default as an impulse.
    void AddExplosionForce(float force, const Vec3& centre, float radius, float upwardsModifier = 0.0f,
                           Physics::ForceMode mode = Physics::ForceMode::Impulse);

    /// Stores how each joint's bone sits on its parent bone now, as the rest pose the joint limits
    /// are measured from. Runs on creation (characters are made in their rest pose).
    void CaptureRestPose();

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    friend class RagdollJoints;
    struct Built {
        std::unique_ptr<btTypedConstraint> Constraint;
        const void* BodyA = nullptr; // the Bullet bodies it was built for
        const void* BodyB = nullptr;
        bool InWorld = false;
        Vec3 RestPosition{0.0f}; // the bone's rest pose in its parent bone's space
        Quat RestRotation{1.0f, 0.0f, 0.0f, 0.0f};
        bool HasRest = false;
    };
    /// Adds to `world` the joints this step needs, building those that are new; returns how many
    /// were added.
    size_t AddJoints(btDiscreteDynamicsWorld& world);
    void RemoveJoints(btDiscreteDynamicsWorld& world);
    bool Build(size_t index, Built& built);

    /// Follows the root bone's velocity (m/s) while the ragdoll is off and its bodies are out of
    /// the world, for InheritVelocity; once per physics step.
    void TrackRoot(float dt);

    std::vector<Built> _built;
    Vec3 _rootPosition{0.0f};
    Vec3 _rootVelocity{0.0f};
    enum class External : unsigned char { Untold, Inactive, Active };
    External _external = External::Untold;
    bool _hasRootPosition = false;
    bool _ragdollActive = false;
    bool _registered = false;
};

} // namespace Platform::Animation
