/*
 * Takes colliders and bodies into the world and lets them go. Coming in or changing mostly just
 * queues work: the component goes on its dirty list, colliders that may need an owner go on the
 * check list, and SyncStructure() later builds the shapes and places them in Bullet. Leaving
 * happens at once, because Bullet and the lists hold bare pointers. The component's world pointer
 * guards both ways, so a repeated add or remove does nothing.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorldAccess.h"
#include "platform/physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace Platform::Physics {

using namespace detail;

// ---------------------------------------------------------------------------------------------
// Registration

void PhysicsWorld::AddCollider(Collider& c) {
    if (c._world) return;
    c._world = this;
    // The id outlives a removal: a collider that comes back keeps it, and 0 means none was given
    // yet.
    if (c._id == 0) c._id = _nextColliderId++;
    c._owner = nullptr;
    c._ownerParked = false;
    c._childIndex = -1;
    c._parent = c.GetTransform().Parent();
    _colliders.push_back(&c);
    // Room for a check of every collider, twice: a pooled body going in or out in play then adds none.
    if (_ownerChecks.capacity() < 2 * _colliders.size()) _ownerChecks.reserve(4 * _colliders.size());
    CheckOwner(c);
    MarkColliderDirty(c);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    if (c._world != this) return;
    PurgePairs(c);
    // Detaching looks for the shape in the owner's compound and removing the object may read its
    // bounds, so both come before the shape and object are freed.
    DetachCollider(c);
    RemoveColliderObject(c);
    c._object.reset();
    c._shape.reset();
    std::erase(_colliders, &c);
    std::erase(_liveColliders, &c);
    std::erase(_ownerChecks, &c);
    std::erase(_dirtyColliders, &c);
    c._dirty = false;
    c._world = nullptr;
}

void PhysicsWorld::ColliderChanged(Collider& c, bool triggerChanged) {
    if (c._world != this) return;
    if (triggerChanged) PurgePairs(c);
    MarkColliderDirty(c);
}

void PhysicsWorld::AddBody(RigidBody& b) {
    if (b._world) return;
    b._world = this;
    // Starts with the empty shape; RebuildBody() sets the real shape, inertia and flags before the
    // body enters the world.
    btRigidBody::btRigidBodyConstructionInfo info(b._mass, nullptr, _emptyShape.get());
    b._body = std::make_unique<btRigidBody>(info);
    b._body->setUserPointer(&b);
    b._body->setUserIndex(kKindBody);
    b._body->setUserIndex2(kFlagHasBody);
    const Transform& t = b.GetTransform();
    Access::Place(b, Access::BodyTransform(b, t.Position(), t.Rotation()));
    b._inWorld = false;
    b._built = false;
    b._layer = -1;
    b._attached.clear();
    b._children.clear();
    _bodies.push_back(&b);
    _bodiesUnsorted = true;
    // Only the colliders below it can take it as their owner.
    CheckOwnersBelow(b.GetTransform());
    MarkBodyDirty(b);
}

void PhysicsWorld::RemoveBody(RigidBody& b) {
    if (b._world != this) return;
    RemoveBodyFromWorld(b);
    for (Collider* c : b._attached) {
        c->_owner = nullptr;
        c->_ownerParked = false;
        c->_childIndex = -1;
        // Marked here because the owner is already null: if no body above takes the collider,
        // ResolveOwners() sees no change and would not queue it to get an object of its own.
        MarkColliderDirty(*c);
        CheckOwner(*c); // the body above it, if any, takes it
    }
    b._attached.clear();
    b._children.clear();
    b._body.reset();
    b._compound.reset();
    std::erase(_bodies, &b);
    std::erase(_liveBodies, &b);
    std::erase(_dirtyBodies, &b);
    b._dirty = false;
    b._world = nullptr;
}

void PhysicsWorld::BodyChanged(RigidBody& b) {
    if (b._world != this) return;
    // A mesh that is not convex is built differently for dynamic bodies.
    for (Collider* c : b._attached)
        if (c->_builtForDynamic != !b._kinematic) MarkColliderDirty(*c);
    MarkBodyDirty(b);
}

void PhysicsWorld::MarkColliderDirty(Collider& c) {
    if (c._dirty) return;
    c._dirty = true;
    _dirtyColliders.push_back(&c);
}

void PhysicsWorld::MarkBodyDirty(RigidBody& b) {
    if (b._dirty) return;
    b._dirty = true;
    _dirtyBodies.push_back(&b);
}

} // namespace Platform::Physics
