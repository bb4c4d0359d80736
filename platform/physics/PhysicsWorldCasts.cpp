/*
 * Answers ray and segment queries against the Bullet world. The public casts all end in Cast,
 * which brings pending structural changes in, runs one Bullet ray test and turns the result into a
 * RaycastHit. RayCallback filters twice: needsCollision by object before its shape is tested, then
 * addSingleResult by collider, since one body can carry children on several layers. Layers are
 * read from the colliders' objects during the cast, so a layer change counts even before the next
 * step.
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

/// The nearest hit whose collider's own layer is in the mask.
struct PhysicsWorld::RayCallback final : btCollisionWorld::RayResultCallback {
    LayerMask Mask = kAllLayers;
    bool Triggers = false;
    Collider* Hit = nullptr;
    btVector3 Normal{0, 0, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() == kKindCollider) {
            const auto* c = static_cast<const Collider*>(o->getUserPointer());
            if (c->_trigger && !Triggers) return false;
            return (MaskOf(c->Object().Layer()) & Mask) != 0;
        }
        // One child on a wanted layer lets the whole body through; which child was struck is
        // checked in addSingleResult. A body without children is never hit, nor is an object
        // others added to the Bullet world.
        if (const RigidBody* b = Access::Body(o))
            for (const Collider* c : b->_children)
                if (MaskOf(c->Object().Layer()) & Mask) return true;
        return false;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Compound children arrive with part -1 and the child's index.
        const auto* info = r.m_localShapeInfo;
        // Without a child index, as for a lone shape set straight on the body, -1 makes ColliderAt
        // take the body's first child.
        int child = info && info->m_shapePart == -1 ? info->m_triangleIndex : -1;
        Collider* c = Access::ColliderAt(r.m_collisionObject, child);
        // A refused hit leaves the closest fraction alone, so a child on an unwanted layer does
        // not hide a wanted one behind it.
        if (!c || !(MaskOf(c->Object().Layer()) & Mask) || r.m_hitFraction > m_closestHitFraction)
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        Hit = c;
        Normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return m_closestHitFraction;
    }
};

RigidBody* RaycastHit::Body() const {
    return HitCollider ? HitCollider->AttachedRigidBody() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Casts

bool PhysicsWorld::Cast(const Vec3& from, const Vec3& to, RaycastHit* hit, LayerMask mask,
                        QueryTriggers triggers) {
    // Written as a negation so that a NaN length is refused too, along with a segment of no
    // length.
    if (!(glm::length(to - from) > 1e-9f)) return false;
    SyncStructure();
    RayCallback callback;
    callback.Mask = mask;
    callback.Triggers = triggers == QueryTriggers::Collide;
    _dynamics->rayTest(ToBt(from), ToBt(to), callback);
    if (!callback.Hit) return false;
    if (hit) {
        // The fraction runs along the segment: from z = 0 to z = 20, a fraction of 0.25 gives a
        // point at z = 5 and a distance of 5.
        const float f = callback.m_closestHitFraction;
        hit->Point = from + (to - from) * f;
        // A zero normal stays zero, as normalizing it would divide by zero.
        hit->Normal = callback.Normal.fuzzyZero() ? Vec3(0.0f) : glm::normalize(ToVec3(callback.Normal));
        hit->Distance = glm::length(to - from) * f;
        hit->HitCollider = callback.Hit;
    }
    return true;
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                           LayerMask mask, QueryTriggers triggers) {
    const float length = glm::length(direction);
    if (!(length > 1e-9f) || !(maxDistance > 0.0f)) return false;
    // An infinite end point would be useless to Bullet, hence the cap. Direction (0, 0, 2) with a
    // distance of 10 is scaled by 5 and ends 10 metres away.
    const float distance = std::min(maxDistance, kMaxCastDistance);
    return Cast(origin, origin + direction * (distance / length), &hit, mask, triggers);
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                           QueryTriggers triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, mask, triggers);
}

bool PhysicsWorld::Linecast(const Vec3& from, const Vec3& to, RaycastHit& hit, LayerMask mask,
                            QueryTriggers triggers) {
    return Cast(from, to, &hit, mask, triggers);
}

bool PhysicsWorld::Linecast(const Vec3& from, const Vec3& to, LayerMask mask, QueryTriggers triggers) {
    return Cast(from, to, nullptr, mask, triggers);
}

} // namespace Platform::Physics
