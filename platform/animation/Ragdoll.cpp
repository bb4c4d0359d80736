#include "platform/animation/Ragdoll.h"

#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace Platform::Animation {

using Physics::RigidBody;

namespace {

btVector3 ToBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
btTransform ToBt(const Vec3& p, const Quat& q) {
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), ToBt(p));
}

bool Usable(const RigidBody* b) {
    return b && b->IsActive() && b->BulletBody();
}

} // namespace

/// Puts the joints of the active ragdolls into the Bullet world for each physics step: after the
/// step's handlers, streams and tasks (late in the order, just before the world steps) and out
/// again right after the world has stepped (the after-step work).
class RagdollJoints final : public EngineSystem {
public:
    static constexpr int kSystemOrder = 100000;

    explicit RagdollJoints(Engine& engine) : _engine(engine) { _engine.AddSystem(this, kSystemOrder); }
    ~RagdollJoints() override { _engine.RemoveSystem(this); }
    static RagdollJoints& Of(Engine& engine) { return engine.Get<RagdollJoints>(); }

    void Register(Ragdoll& r) {
        if (std::find(_ragdolls.begin(), _ragdolls.end(), &r) == _ragdolls.end()) _ragdolls.push_back(&r);
    }
    void Unregister(Ragdoll& r) {
        if (_world) r.RemoveJoints(*_world);
        std::erase(_ragdolls, &r);
    }
    btDiscreteDynamicsWorld* World() const { return _world; }

    void OnPhysicsStep(float /*dt*/) override {
        if (_ragdolls.empty()) return;
        _world = &Physics::PhysicsWorld::Of(_engine).BulletWorld();
        const float dt = _engine.GetTime().FixedDeltaTime();
        for (Ragdoll* r : _ragdolls) {
            if (r->ExternallyInactive()) continue;
            r->TrackRoot(dt);
            r->AddJoints(*_world);
        }
    }
    void OnAfterPhysicsStep() override {
        if (!_world) return;
        for (Ragdoll* r : _ragdolls)
            if (!r->ExternallyInactive()) r->RemoveJoints(*_world);
    }
    void OnShutdown() override {
        if (_world)
            for (Ragdoll* r : _ragdolls)
                r->RemoveJoints(*_world);
        _ragdolls.clear();
    }

private:
    Engine& _engine;
    std::vector<Ragdoll*> _ragdolls;
    btDiscreteDynamicsWorld* _world = nullptr;
};

// ---------------------------------------------------------------------------------------------

void RagdollJoint::Describe(Assets::Fields<RagdollJoint>& f) {
    f.Field("Body", &RagdollJoint::Body).Field("ConnectedBody", &RagdollJoint::ConnectedBody);
    f.Field("Kind", &RagdollJoint::Kind)
        .Field("Axis", &RagdollJoint::Axis)
        .Field("Limits", &RagdollJoint::Limits);
}

void Ragdoll::Describe(Assets::Fields<Ragdoll>& f) {
    f.Field("Bodies", &Ragdoll::Bodies).Field("Joints", &Ragdoll::Joints);
    f.Field("Animator", &Ragdoll::Anim).Field("InheritVelocity", &Ragdoll::InheritVelocity);
}

Ragdoll::Ragdoll() = default;

Ragdoll::~Ragdoll() = default;

void Ragdoll::OnCreate() {
    CaptureRestPose();
}

void Ragdoll::OnActivate() {
    RagdollJoints::Of(Object().GetEngine()).Register(*this);
    _registered = true;
    for (auto& body : Bodies)
        if (RigidBody* b = body.Get()) b->SetKinematic(!_ragdollActive);
}

void Ragdoll::OnDeactivate() {
    if (_registered) RagdollJoints::Of(Object().GetEngine()).Unregister(*this);
    _registered = false;
}

void Ragdoll::CaptureRestPose() {
    _built.resize(Joints.size());
    for (size_t i = 0; i < Joints.size(); ++i) {
        RigidBody* a = Joints[i].ConnectedBody.Get();
        RigidBody* b = Joints[i].Body.Get();
        Built& built = _built[i];
        built.HasRest = a && b;
        if (!built.HasRest) continue;
        const Transform& ta = a->GetTransform();
        const Transform& tb = b->GetTransform();
        const Quat inverse = glm::inverse(ta.Rotation());
        built.RestRotation = glm::normalize(inverse * tb.Rotation());
        built.RestPosition = inverse * (tb.Position() - ta.Position());
    }
}

void Ragdoll::SetExternallyActive(bool active) {
    const External now = active ? External::Active : External::Inactive;
    if (now == _external) return;
    _external = now;
    if (active) return;
    if (auto* world = RagdollJoints::Of(Object().GetEngine()).World()) RemoveJoints(*world);
    // Nothing follows the root meanwhile: its velocity starts again from the next step seen.
    _hasRootPosition = false;
    _rootVelocity = Vec3(0.0f);
}

void Ragdoll::SetRagdollActive(bool active) {
    _external = External::Untold;
    if (active == _ragdollActive) return;
    _ragdollActive = active;
    if (Animator* animator = Anim.Get()) animator->SetEnabled(!active);
    if (!active) {
        if (auto* world = RagdollJoints::Of(Object().GetEngine()).World()) RemoveJoints(*world);
        for (auto& body : Bodies)
            if (RigidBody* b = body.Get()) b->SetKinematic(true);
        return;
    }
    // Kinematic bodies know the velocity of their last move; switching clears it, so read it first.
    struct Motion {
        Vec3 Linear, Angular;
    };
    std::vector<Motion> motion;
    for (auto& body : Bodies) {
        RigidBody* b = body.Get();
        // A body kept out of the world while kinematic knows no motion: the root's tracked one.
        const bool parked = b && b->OutOfWorldWhileKinematic();
        motion.push_back({b && InheritVelocity ? (parked ? _rootVelocity : b->Velocity()) : Vec3(0.0f),
                          b && InheritVelocity && !parked ? b->AngularVelocity() : Vec3(0.0f)});
        if (b) b->SetKinematic(false);
    }
    if (!InheritVelocity) return;
    for (size_t i = 0; i < Bodies.size(); ++i)
        if (RigidBody* b = Bodies[i].Get()) {
            b->SetVelocity(motion[i].Linear); // builds the body as dynamic where it stands
            b->SetAngularVelocity(motion[i].Angular);
        }
}

void Ragdoll::TrackRoot(float dt) {
    RigidBody* root = _ragdollActive || !InheritVelocity ? nullptr : RootBody();
    if (!root || !root->OutOfWorldWhileKinematic()) return;
    const Vec3 p = root->GetTransform().Position();
    _rootVelocity = _hasRootPosition && dt > 0.0f ? (p - _rootPosition) / dt : Vec3(0.0f);
    _rootPosition = p;
    _hasRootPosition = true;
}

void Ragdoll::AddForce(const Vec3& force, Physics::ForceMode mode) {
    for (auto& body : Bodies)
        if (RigidBody* b = body.Get()) b->AddForce(force, mode);
}

void Ragdoll::AddExplosionForce(float force, const Vec3& centre, float radius, float upwardsModifier,
                                Physics::ForceMode mode) {
    for (auto& body : Bodies)
        if (RigidBody* b = body.Get()) b->AddExplosionForce(force, centre, radius, upwardsModifier, mode);
}

bool Ragdoll::Build(size_t index, Built& built) {
    const RagdollJoint& j = Joints[index];
    RigidBody* a = j.ConnectedBody.Get();
    RigidBody* b = j.Body.Get();
    btRigidBody* ra = a->BulletBody();
    btRigidBody* rb = b->BulletBody();
    const Transform& ta = a->GetTransform();
    const Transform& tb = b->GetTransform();
    const Vec3 axis = glm::length(j.Axis) > 1e-6f ? glm::normalize(j.Axis) : Vec3(0, -1, 0);
    // Bullet's hinge turns about its frame's Z axis, its cone twists about X.
    const Quat toAxis = glm::rotation(j.Kind == RagdollJointKind::Hinge ? kForward : kRight, axis);
    // Both frames meet at the hanging bone's joint as it is now; the parent's frame is turned as the
    // bone sits at rest, so the limits are measured from the rest pose.
    const Vec3 pivot = tb.Position();
    const btTransform inA =
        ra->getWorldTransform().inverse() * ToBt(pivot, ta.Rotation() * built.RestRotation * toAxis);
    const btTransform inB = rb->getWorldTransform().inverse() * ToBt(pivot, tb.Rotation() * toAxis);
    if (j.Kind == RagdollJointKind::Hinge) {
        auto hinge = std::make_unique<btHingeConstraint>(*ra, *rb, inA, inB);
        // Bullet measures the hinge angle the other way round from a turn about the axis.
        hinge->setLimit(glm::radians(-j.Limits.y), glm::radians(-j.Limits.x), 0.9f, 0.3f, 1.0f);
        built.Constraint = std::move(hinge);
    } else {
        auto cone = std::make_unique<btConeTwistConstraint>(*ra, *rb, inA, inB);
        const float swing = glm::radians(std::clamp(j.Limits.x, 1.0f, 175.0f));
        cone->setLimit(swing, swing, glm::radians(std::clamp(j.Limits.y, 0.0f, 175.0f)), 1.0f, 0.3f, 1.0f);
        built.Constraint = std::move(cone);
    }
    // Jointed limbs resting on each other keep trembling a little below what wakes a lone body;
    // ragdoll bodies fall asleep at higher speeds so a body on the ground comes to rest.
    ra->setSleepingThresholds(1.6f, 2.5f);
    rb->setSleepingThresholds(1.6f, 2.5f);
    built.BodyA = ra;
    built.BodyB = rb;
    return true;
}

size_t Ragdoll::AddJoints(btDiscreteDynamicsWorld& world) {
    if (_built.size() != Joints.size()) CaptureRestPose();
    // Which joints this step needs: both bodies there, at least one of them dynamic.
    bool synced = false;
    size_t added = 0;
    for (size_t i = 0; i < Joints.size(); ++i) {
        Built& built = _built[i];
        RigidBody* a = Joints[i].ConnectedBody.Get();
        RigidBody* b = Joints[i].Body.Get();
        if (built.InWorld || !built.HasRest || !Usable(a) || !Usable(b)) continue;
        if (a->IsKinematic() && b->IsKinematic()) continue;
        if (!built.Constraint || built.BodyA != a->BulletBody() || built.BodyB != b->BulletBody()) {
            if (!synced) {
                // Bodies just switched are rebuilt now, where their bones stand.
                Physics::PhysicsWorld::Of(Object().GetEngine()).SyncTransforms();
                synced = true;
                if (!Usable(a) || !Usable(b)) continue;
            }
            Build(i, built);
        }
        world.addConstraint(built.Constraint.get(), true); // no contacts between the two
        built.InWorld = true;
        ++added;
    }
    return added;
}

void Ragdoll::RemoveJoints(btDiscreteDynamicsWorld& world) {
    for (Built& built : _built)
        if (built.InWorld) {
            world.removeConstraint(built.Constraint.get());
            built.InWorld = false;
        }
}

} // namespace Platform::Animation
