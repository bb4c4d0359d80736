#pragma once
// Private to the physics world's source files: how our Bullet objects are tagged and the helpers
// that read them back. Not for use outside platform/physics.

#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

namespace Platform::Physics {

namespace detail {
// What a Bullet object stands for (user index) and what it is (user index 2).
enum : int { kKindBody = 1, kKindCollider = 2 };
enum : int { kFlagHasBody = 1, kFlagTrigger = 2 };

/// Flags of one of our objects; 0 for objects added to the Bullet world by others.
inline int FlagsOf(const btCollisionObject* o) {
    const int kind = o->getUserIndex();
    return kind == kKindBody || kind == kKindCollider ? o->getUserIndex2() : 0;
}
} // namespace detail

/// Private access for the world's helpers (nested members share the world's friendships).
struct PhysicsWorld::Access {
    static RigidBody* Body(const btCollisionObject* o) {
        return o->getUserIndex() == detail::kKindBody ? static_cast<RigidBody*>(o->getUserPointer())
                                                      : nullptr;
    }
    /// The collider behind a Bullet object; `child` picks the part of a body's compound shape.
    static Collider* ColliderAt(const btCollisionObject* o, int child) {
        if (o->getUserIndex() == detail::kKindCollider) return static_cast<Collider*>(o->getUserPointer());
        RigidBody* b = Body(o);
        if (!b || b->_children.empty()) return nullptr;
        if (child >= 0 && size_t(child) < b->_children.size()) return b->_children[size_t(child)];
        return b->_children.front();
    }
    static RigidBody* Owner(const btCollisionObject* o) {
        if (RigidBody* b = Body(o)) return b;
        if (o->getUserIndex() == detail::kKindCollider)
            return static_cast<Collider*>(o->getUserPointer())->_owner;
        return nullptr;
    }
    /// The object's pose from the Bullet body (whose origin is the centre of mass).
    static void ObjectPose(const RigidBody& b, Vec3& position, Quat& rotation) {
        const btTransform& w = b._body->getWorldTransform();
        rotation = ToQuat(w.getRotation());
        position = ToVec3(w.getOrigin()) - rotation * b._centerOfMass;
    }
    static btTransform BodyTransform(const RigidBody& b, const Vec3& position, const Quat& rotation) {
        return btTransform(ToBt(rotation), ToBt(position + rotation * b._centerOfMass));
    }
    static void Place(RigidBody& b, const btTransform& t) {
        b._body->setWorldTransform(t);
        b._body->setInterpolationWorldTransform(t);
    }
};

} // namespace Platform::Physics
