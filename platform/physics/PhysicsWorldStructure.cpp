/*
 * Turns the queued changes into Bullet objects. SyncStructure() settles which body owns each
 * queued collider, then rebuilds dirty colliders, then dirty bodies, and last refreshes the depth
 * order and the lists each step walks. A solid collider below a body becomes part of that body's
 * shape; triggers and colliders without a body get a collision object of their own. Each stage may
 * queue work for the next, so the order matters. Shapes belong to the colliders and Bullet holds
 * only pointers to them, so a shape is released from its body before it is freed.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorldAccess.h"
#include "platform/physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace Platform::Physics {

using namespace detail;

// ---------------------------------------------------------------------------------------------
// Structure

void PhysicsWorld::SyncStructure() {
    if (_ownersDirty || !_dirtyColliders.empty() || !_dirtyBodies.empty() || _bodiesUnsorted)
        _liveDirty = true;
    // Owners come before shapes: RebuildCollider() reads the owner to choose the kind of shape and
    // whether the collider needs its own object.
    if (_ownersDirty) ResolveOwners();
    // Colliders first: bodies gather their colliders' shapes.
    for (size_t i = 0; i < _dirtyColliders.size(); ++i) {
        Collider* c = _dirtyColliders[i];
        c->_dirty = false;
        RebuildCollider(*c);
    }
    _dirtyColliders.clear();
    for (size_t i = 0; i < _dirtyBodies.size(); ++i) {
        RigidBody* b = _dirtyBodies[i];
        b->_dirty = false;
        RebuildBody(*b);
    }
    _dirtyBodies.clear();
    if (_bodiesUnsorted) {
        _bodiesUnsorted = false;
        for (RigidBody* b : _bodies) {
            b->_depth = 0;
            for (const Transform* t = b->GetTransform().Parent(); t; t = t->Parent())
                ++b->_depth;
        }
        // Stable and in place (a sort with a scratch buffer would allocate at every pooled spawn);
        // the list is nearly in order, so this is close to one pass.
        for (size_t i = 1; i < _bodies.size(); ++i) {
            // Depths 0, 2, 1: the body at depth 1 shifts the 2 up one place and stops at the 0,
            // giving 0, 1, 2.
            RigidBody* body = _bodies[i];
            size_t j = i;
            for (; j > 0 && _bodies[j - 1]->_depth > body->_depth; --j)
                _bodies[j] = _bodies[j - 1];
            _bodies[j] = body;
        }
    }
    if (_liveDirty) {
        // What each step visits: bodies out of the world, and their parts, are many and idle.
        _liveDirty = false;
        // Room for all at once: bodies waking in play (a ragdoll falling) then add none.
        _liveColliders.clear();
        _liveColliders.reserve(_colliders.size());
        _liveBodies.reserve(_bodies.size());
        _movedByCode.reserve(_bodies.size());
        // A parked body's solid parts have nothing to update, but a part with an object of its
        // own, such as a trigger, must still follow its transform.
        for (Collider* c : _colliders)
            if (!c->_ownerParked || c->_object) _liveColliders.push_back(c);
        _liveBodies.clear();
        for (RigidBody* b : _bodies)
            if (b->_inWorld) _liveBodies.push_back(b);
    }
}

void PhysicsWorld::CheckOwner(Collider& c) {
    _ownerChecks.push_back(&c);
    _ownersDirty = true;
}

// Goes through nested bodies too; colliders that already have a nearer owner drop out unchanged in
// ResolveOwners().
void PhysicsWorld::CheckOwnersBelow(const Transform& t) {
    for (auto& behaviour : t.Object().Behaviours())
        if (auto* c = dynamic_cast<Collider*>(behaviour.get()); c && c->_world == this) CheckOwner(*c);
    for (const Transform* child : t.Children())
        CheckOwnersBelow(*child);
}

void PhysicsWorld::ResolveOwners() {
    // Only the colliders that may have a new owner: new ones, moved ones, those below a new body
    // and those of a body that went (a pooled bullet's spawn must not walk every collider).
    _ownersDirty = false;
    for (size_t i = 0; i < _ownerChecks.size(); ++i) {
        Collider* c = _ownerChecks[i];
        RigidBody* owner = nullptr;
        for (const Transform* t = &c->GetTransform(); t && !owner; t = t->Parent())
            for (auto& behaviour : t->Object().Behaviours()) {
                const Behaviour& candidate = *behaviour; // RigidBody is final: its exact type is enough
                if (typeid(candidate) != typeid(RigidBody)) continue;
                // The nearest body at or above the collider wins, but one not registered here is
                // passed over and the search goes on upwards.
                if (auto* rb = static_cast<RigidBody*>(behaviour.get()); rb->_world == this) {
                    owner = rb;
                    break;
                }
            }
        if (owner == c->_owner) continue;
        // Also marks the old owner dirty, so its mass centre and inertia are worked out again
        // without this collider.
        DetachCollider(*c);
        c->_owner = owner;
        if (owner) {
            owner->_attached.push_back(c);
            // Room for the built shape's parts now, not when an idle body first goes into play.
            if (owner->_children.capacity() < owner->_attached.size())
                owner->_children.reserve(owner->_attached.size());
            MarkBodyDirty(*owner);
        }
        MarkColliderDirty(*c);
    }
    _ownerChecks.clear();
}

void PhysicsWorld::DetachCollider(Collider& c) {
    RigidBody* owner = c._owner;
    if (!owner) return;
    ReleaseChild(*owner, c);
    std::erase(owner->_attached, &c);
    c._owner = nullptr;
    c._ownerParked = false;
    MarkBodyDirty(*owner);
}

// Takes the shape off the body, whether it is the body's whole shape or one child of the compound.
// Bullet fills the gap with the last child, so the siblings' indices are stale until RebuildBody()
// runs; callers must mark the owner dirty.
void PhysicsWorld::ReleaseChild(RigidBody& owner, Collider& c) {
    // At once: the shape may be freed before the body is rebuilt.
    if (c._shape && owner._body->getCollisionShape() == c._shape.get())
        owner._body->setCollisionShape(_emptyShape.get());
    else if (c._childIndex >= 0 && owner._compound && c._shape)
        owner._compound->removeChildShape(c._shape.get());
    c._childIndex = -1;
}

void PhysicsWorld::RebuildCollider(Collider& c) {
    // Must run while the old shape exists: waking the neighbours reads its bounds.
    RemoveColliderObject(c);
    if (c._owner) ReleaseChild(*c._owner, c);
    c._shape.reset();
    const Transform& t = c.GetTransform();
    c._builtScale = t.LossyScale();
    c._builtForDynamic = c._owner && !c._owner->_kinematic;
    c._shape = c.BuildShape(c._builtScale, c._builtForDynamic);
    c._version = t.Version();
    c._layer = c.Object().Layer();
    if (c._owner) MarkBodyDirty(*c._owner);
    // A body's compound holds solids only, so an owned trigger needs its own object. Without a
    // shape there is nothing to add.
    if (c._shape && (c._trigger || !c._owner)) AddColliderObject(c);
}

void PhysicsWorld::AddColliderObject(Collider& c) {
    if (!c._object) c._object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *c._object;
    Vec3 p;
    Quat q;
    c.ShapePose(p, q);
    o.setCollisionShape(c._shape.get());
    o.setWorldTransform(ToBt(p, q));
    o.setInterpolationWorldTransform(o.getWorldTransform());
    o.setUserPointer(&c);
    o.setUserIndex(kKindCollider);
    o.setUserIndex2((c._trigger ? kFlagTrigger : 0) | (c._owner ? kFlagHasBody : 0));
    // An owned trigger moves with its body, hence kinematic; a collider without a body is static,
    // even though code may still move it.
    int flags = c._owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c._trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    o.setFriction(c._friction);
    o.setRestitution(c._bounciness);
    // Triggers watch all the time; a static solid sleeps so resting bodies cost nothing against it.
    o.forceActivationState(c._trigger || c._owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    _dynamics->addCollisionObject(&o, int(MaskOf(c._layer)), LayerFilterMask(c._layer));
}

void PhysicsWorld::RemoveColliderObject(Collider& c) {
    // The broadphase handle is null while the object is out of the world, so this can be called
    // for one that was never added.
    if (!c._object || !c._object->getBroadphaseHandle()) return;
    if (!c._trigger) WakeAround(*c._object);
    _dynamics->removeCollisionObject(c._object.get());
}

void PhysicsWorld::RebuildBody(RigidBody& b) {
    btRigidBody& r = *b._body;
    const Transform& t = b.GetTransform();
    // Keep the simulated pose unless code has moved the transform (or the body only follows it).
    Vec3 position = t.Position();
    Quat rotation = t.Rotation();
    // ObjectPose() subtracts the old centre of mass, so this comes before the new one is stored.
    if (b._built && !b._builtKinematic && t.Version() == b._version)
        Access::ObjectPose(b, position, rotation);
    RemoveBodyFromWorld(b);

    auto compound = std::make_unique<btCompoundShape>(true, int(b._attached.size()));
    b._children.clear();
    // Child poses are measured from the transform, not the simulated pose, because ShapePose()
    // reads the transforms too.
    const Quat toBody = glm::inverse(t.Rotation());
    const Vec3 origin = t.Position();
    for (Collider* c : b._attached) {
        c->_childIndex = -1;
        if (c->_trigger || !c->_shape) continue;
        Vec3 p;
        Quat q;
        c->ShapePose(p, q);
        // The same index must serve the compound and _children: ColliderAt() uses it to get from a
        // hit part to its collider.
        c->_childIndex = int(b._children.size());
        compound->addChildShape(ToBt(toBody * (p - origin), toBody * q), c->_shape.get());
        b._children.push_back(c);
    }
    const int n = int(b._children.size());

    // Centre of mass: the children's centres weighted by the volume of their bounds.
    Vec3 com(0.0f);
    // Bounds of volume 1 centred at x = 0 and volume 3 at x = 4 give (0 + 12) / 4 = 3.
    float total = 0.0f;
    for (int i = 0; i < n; ++i) {
        btVector3 lo, hi;
        compound->getChildShape(i)->getAabb(compound->getChildTransform(i), lo, hi);
        Vec3 e = ToVec3(hi - lo);
        // The floor keeps the total above zero when the bounds are flat.
        float volume = std::max(e.x * e.y * e.z, 1e-9f);
        com += ToVec3((lo + hi) * 0.5f) * volume;
        total += volume;
    }
    if (n > 0) com /= total;
    // Bullet turns a body about its origin, so the parts shift to put the mass centre there: with
    // the centre at 3, parts at 0 and 4 go to -3 and 1. Bounds are recalculated once, after the
    // loop, and the compound's inertia relies on them.
    for (int i = 0; i < n; ++i) {
        btTransform ct = compound->getChildTransform(i);
        ct.setOrigin(ct.getOrigin() - ToBt(com));
        compound->updateChildTransform(i, ct, false);
    }
    compound->recalculateLocalAabb();
    b._centerOfMass = com;

    const float mass = std::max(b._mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (n == 1 && compound->getChildShape(0)->isConvex()) {
        // One primitive: its own inertia, turned into the body's frame.
        btVector3 local;
        compound->getChildShape(0)->calculateLocalInertia(mass, local);
        const btMatrix3x3& basis = compound->getChildTransform(0).getBasis();
        // Only the diagonal is kept, as Bullet takes inertia as a vector. A quarter turn about z
        // makes (1, 2, 3) into (2, 1, 3).
        btMatrix3x3 world = basis.scaled(local) * basis.transpose();
        inertia = btVector3(world[0][0], world[1][1], world[2][2]);
    } else if (n > 0) {
        compound->calculateLocalInertia(mass, inertia);
    } else {
        // Zero inertia would lock rotation in Bullet, so a body without solids gets a small one:
        // mass 2 gives 0.2 per axis.
        inertia = btVector3(1, 1, 1) * (0.1f * mass);
    }

    // A lone collider on the body's own object needs no compound around it (cheaper contacts).
    if (n == 1 && &b._children[0]->Object() == &b.Object()) {
        // In both branches the body gets its new shape before the old compound is freed, so it
        // never points at a dead one.
        r.setCollisionShape(b._children[0]->_shape.get());
        b._compound.reset();
    } else {
        r.setCollisionShape(n > 0 ? static_cast<btCollisionShape*>(compound.get()) : _emptyShape.get());
        b._compound = std::move(compound);
    }

    const bool switched = b._built && b._builtKinematic != b._kinematic;
    if (b._kinematic) {
        // Bullet marks a body of mass 0 as static, so the flags are set after the mass.
        r.setMassProps(0, btVector3(0, 0, 0));
        r.setCollisionFlags((r.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                            btCollisionObject::CF_KINEMATIC_OBJECT);
        r.forceActivationState(DISABLE_DEACTIVATION);
        b._stillSteps = 0;
    } else {
        r.setCollisionFlags(r.getCollisionFlags() &
                            ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
        r.setMassProps(mass, inertia);
        r.updateInertiaTensor();
        r.forceActivationState(ACTIVE_TAG);
        r.setDeactivationTime(0);
    }
    // A dynamic body rebuilt in flight keeps its velocity; one that was kinematic until now starts
    // at rest.
    if (switched || b._kinematic) {
        r.setLinearVelocity(btVector3(0, 0, 0));
        r.setAngularVelocity(btVector3(0, 0, 0));
    }
    b._builtKinematic = b._kinematic;
    // A body has one surface, taken from its first solid collider.
    if (n > 0) {
        r.setFriction(b._children.front()->_friction);
        r.setRestitution(b._children.front()->_bounciness);
    }
    b.ApplyDamping();
    b.ApplyFreeze();
    Access::Place(b, Access::BodyTransform(b, position, rotation));
    // Recording the current version keeps the next sync from taking this pose for a move by code.
    b._version = t.Version();
    b._writtenPosition = t.Position();
    b._writtenRotation = t.Rotation();
    // Interpolation starts from the pose just placed, not from one before the rebuild.
    b._previousPosition = position;
    b._previousRotation = rotation;
    b._wasAwake = true;
    b._layer = b.Object().Layer();
    for (Collider* c : b._attached)
        c->_ownerParked = b.Parked();
    if (!b.Parked()) AddBodyToWorld(b);
    b._built = true;
}

void PhysicsWorld::AddBodyToWorld(RigidBody& b) {
    const bool solid = !b._children.empty();
    // Without solid parts the mask is 0: the body is still simulated but collides with nothing.
    _dynamics->addRigidBody(b._body.get(), int(MaskOf(b._layer)), solid ? LayerFilterMask(b._layer) : 0);
    b._inWorld = true;
    // Adding a body to Bullet's world can overwrite its gravity, so this has to follow the add.
    b.ApplyGravity();
    if (!b._kinematic) b._body->activate(true);
}

void PhysicsWorld::RemoveBodyFromWorld(RigidBody& b) {
    if (!b._inWorld) return;
    WakeAround(*b._body);
    _dynamics->removeRigidBody(b._body.get());
    b._inWorld = false;
}

// Bullet does not wake bodies when their support goes, and a sleeping one would stay hanging in
// the air. Call this before the object is removed or loses its shape.
void PhysicsWorld::WakeAround(const btCollisionObject& object) {
    struct Wake final : btBroadphaseAabbCallback {
        const btCollisionObject* Self;
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (o != Self)
                if (auto* rb = btRigidBody::upcast(o); rb && !rb->isStaticOrKinematicObject())
                    rb->activate(true);
            return true;
        }
    } wake;
    wake.Self = &object;
    btVector3 lo, hi;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
    // Resting bodies may sit slightly apart: with a top at y = 1.00, the pad still reaches bounds
    // that start at 1.03.
    const btVector3 pad(0.05f, 0.05f, 0.05f);
    _broadphase->aabbTest(lo - pad, hi + pad, wake);
}

} // namespace Platform::Physics
