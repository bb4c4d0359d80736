#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorldAccess.h"
#include "platform/physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace Platform::Physics {

using namespace detail;

namespace {
bool Differs(const Vec3& a, const Vec3& b) {
    return a != b;
}
bool Differs(const Quat& a, const Quat& b) {
    return a.x != b.x || a.y != b.y || a.z != b.z || a.w != b.w;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Stepping

void PhysicsWorld::SyncColliderTransform(Collider& c) {
    const Transform& t = c.GetTransform();
    if (t.Parent() != c._parent) {
        c._parent = t.Parent();
        CheckOwner(c);
    }
    // The part of a body out of the world waits: the body is rebuilt from its colliders' poses when
    // it comes back.
    if (c._ownerParked && !c._object) return;
    const bool inWorld = c._object && c._object->getBroadphaseHandle();
    const int layer = c.Object().Layer();
    if (layer != c._layer) {
        c._layer = layer;
        if (inWorld) {
            _dynamics->removeCollisionObject(c._object.get());
            _dynamics->addCollisionObject(c._object.get(), int(MaskOf(layer)), LayerFilterMask(layer));
        }
    }
    const uint32_t version = t.Version();
    if (version == c._version) return;
    c._version = version;
    if (glm::any(glm::greaterThan(glm::abs(t.LossyScale() - c._builtScale), Vec3(1e-5f)))) {
        MarkColliderDirty(c);
        return;
    }
    RigidBody* owner = c._owner;
    const bool childObject =
        owner && owner->_compound && c._childIndex >= 0 && &c.Object() != &owner->Object();
    if (!inWorld && !childObject) return; // rides on its body's own object
    Vec3 p;
    Quat q;
    c.ShapePose(p, q);
    if (inWorld) {
        c._object->setWorldTransform(ToBt(p, q));
        _dynamics->updateSingleAabb(c._object.get());
    } else {
        // A child object that moved against its body.
        const Transform& bt = owner->GetTransform();
        const Quat toBody = glm::inverse(bt.Rotation());
        btTransform local = ToBt(toBody * (p - bt.Position()) - owner->_centerOfMass, toBody * q);
        const btTransform& old = owner->_compound->getChildTransform(c._childIndex);
        if (!(local.getOrigin() - old.getOrigin()).fuzzyZero() ||
            std::abs(std::abs(local.getRotation().dot(old.getRotation())) - 1.0f) > 1e-6f)
            owner->_compound->updateChildTransform(c._childIndex, local, true);
    }
}

void PhysicsWorld::WriteBodyPose(RigidBody& b, const Vec3& position, const Quat& rotation) {
    Transform& t = b.GetTransform();
    t.SetPositionAndRotation(position, rotation);
    b._version = t.Version();
    b._writtenPosition = t.Position();
    b._writtenRotation = t.Rotation();
}

void PhysicsWorld::KeepKinematicAwake(RigidBody& b, bool moving, bool step) {
    // A kinematic body code leaves where it is sleeps from its second still step on (its derived
    // velocity is zero by then), like a static one: it no longer wakes what rests against it (a
    // dead body on a dropped gun would never come to rest) nor costs a bounds update. It wakes
    // before it is moved, so Bullet sweeps the move as before.
    btRigidBody& r = *b._body;
    if (moving) {
        if (r.getActivationState() == ISLAND_SLEEPING) r.forceActivationState(DISABLE_DEACTIVATION);
        b._stillSteps = 0;
    } else if (step && b._stillSteps < 2 && ++b._stillSteps == 2) {
        r.forceActivationState(ISLAND_SLEEPING);
    }
}

void PhysicsWorld::SyncBodyBeforeStep(RigidBody& b, bool step) {
    if (!b._inWorld) return;
    btRigidBody& r = *b._body;
    const int layer = b.Object().Layer();
    if (layer != b._layer) {
        b._layer = layer;
        _dynamics->removeRigidBody(&r);
        AddBodyToWorld(b);
    }
    Transform& t = b.GetTransform();
    if (b._kinematic)
        KeepKinematicAwake(b, b._hasMovePosition || b._hasMoveRotation || t.Version() != b._version, step);
    if (b._hasMovePosition || b._hasMoveRotation) {
        Vec3 p = b._hasMovePosition ? b._movePosition : t.Position();
        Quat q = b._hasMoveRotation ? b._moveRotation : t.Rotation();
        b._hasMovePosition = b._hasMoveRotation = false;
        WriteBodyPose(b, p, q);
        if (b._kinematic)
            r.setWorldTransform(Access::BodyTransform(b, p, q)); // swept: Bullet derives the velocity
        else {
            Access::Place(b, Access::BodyTransform(b, p, q));
            r.activate(true);
        }
    } else if (const uint32_t version = t.Version(); version != b._version) {
        b._version = version;
        const Vec3 p = t.Position();
        const Quat q = t.Rotation();
        if (b._kinematic) {
            r.setWorldTransform(Access::BodyTransform(b, p, q));
        } else {
            // Only what code changed: a turn of the transform keeps the simulated position.
            Vec3 simPosition;
            Quat simRotation;
            Access::ObjectPose(b, simPosition, simRotation);
            const bool moved = Differs(p, b._writtenPosition), turned = Differs(q, b._writtenRotation);
            if (moved || turned) {
                Access::Place(b, Access::BodyTransform(b, moved ? p : simPosition, turned ? q : simRotation));
                r.activate(true);
            }
        }
        b._writtenPosition = p;
        b._writtenRotation = q;
    }
    if (!b._kinematic && b._interpolation == Interpolation::Interpolate)
        Access::ObjectPose(b, b._previousPosition, b._previousRotation);
}

void PhysicsWorld::OnPhysicsStep(float dt) {
    SyncStructure();
    for (size_t i = 0; i < _liveColliders.size(); ++i) // may rebuild the lists: no iterators
        SyncColliderTransform(*_liveColliders[i]);
    if (_ownersDirty || !_dirtyColliders.empty() || !_dirtyBodies.empty()) SyncStructure();
    for (RigidBody* b : _liveBodies)
        SyncBodyBeforeStep(*b, true);

    _dynamics->stepSimulation(dt, 0, dt);

    for (RigidBody* b : _liveBodies) {
        if (!b->_inWorld || b->_kinematic) continue;
        const bool awake = b->_body->isActive();
        if (awake || b->_wasAwake) {
            Vec3 p;
            Quat q;
            Access::ObjectPose(*b, p, q);
            WriteBodyPose(*b, p, q);
        }
        b->_wasAwake = awake;
    }
    CollectTriggerPairs();
}

void PhysicsWorld::OnAfterPhysicsStep() {
    for (size_t i = 0; i < _entered.size(); ++i) {
        // Entries are cleared when a handler disables or destroys one of the two.
        if (_entered[i].A && _entered[i].B) DeliverTrigger(*_entered[i].A, *_entered[i].B);
        if (_entered[i].A && _entered[i].B) DeliverTrigger(*_entered[i].B, *_entered[i].A);
    }
    _entered.clear();
}

void PhysicsWorld::OnAnimate() {
    const float alpha = std::clamp(_engine.GetTime().FixedStepProgress(), 0.0f, 1.0f);
    // Which bodies code has moved is decided before anything is written: writing a body's blended
    // pose moves the bodies nested below it (a ragdoll's limbs below its hips), and that must not
    // read as a move by code, which would leave them unblended and teleport them at the next step.
    // Only bodies that may be blended are asked: asking a version brings the world pose up to date,
    // and the kinematic bodies on animated bones would pay for that twice a frame.
    auto blended = [](const RigidBody& b) { return b._inWorld && !b._kinematic && b._wasAwake; };
    _movedByCode.resize(_liveBodies.size());
    for (size_t i = 0; i < _liveBodies.size(); ++i) {
        const RigidBody& b = *_liveBodies[i];
        _movedByCode[i] = blended(b) && b.GetTransform().Version() != b._version;
    }
    for (size_t i = 0; i < _liveBodies.size(); ++i) { // parents before children
        RigidBody* b = _liveBodies[i];
        if (!blended(*b) || _movedByCode[i]) continue;
        Vec3 p;
        Quat q;
        Access::ObjectPose(*b, p, q);
        if (b->_interpolation == Interpolation::Interpolate)
            WriteBodyPose(*b, glm::mix(b->_previousPosition, p, alpha),
                          glm::slerp(b->_previousRotation, q, alpha));
        else if (b->GetTransform().Version() != b->_version)
            WriteBodyPose(*b, p, q); // a parent's blend moved it: back to its own simulated pose
    }
}

void PhysicsWorld::SyncTransforms() {
    SyncStructure();
    for (Collider* c : _colliders)
        SyncColliderTransform(*c);
    SyncStructure();
    for (RigidBody* b : _bodies)
        SyncBodyBeforeStep(*b, false);
}

} // namespace Platform::Physics
