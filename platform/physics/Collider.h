#pragma once
// Collider: the shape of a scene object for contacts, triggers and casts. The concrete shapes are
// in Colliders.h. A collider belongs to the nearest active RigidBody on its own object or an
// ancestor; without one it is static. A collider's layer is its object's layer (read at every
// physics step, so it may change at run time). The behaviour's enabled flag is the collider's.
//
// Trigger-enter events: when two colliders start to overlap and at least one of them is a
// trigger, each of the two receives one event on TriggerEntered(), after the physics step that
// found the overlap. The pair must interact in the collision matrix and at least one of the two
// must belong to a rigid body; colliders of the same body never meet. An overlap that goes on
// raises nothing more; separating and overlapping again is a new entry.
//
// Units: metres. Centre and sizes are in the object's local space and scale with it (the scale is
// read when the shape is built: on activation, on a change of a setting and when the object's
// world scale changes).

#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/rx/Subject.h"

#include <cstdint>
#include <memory>
#include <vector>

class btCollisionShape;
class btCollisionObject;

namespace Platform::Assets {
template <class T> class Fields;
}

namespace Platform::Physics {

class Collider;
class RigidBody;
class PhysicsWorld;

/// One trigger-enter event: the collider that entered (or was entered) and whether it is a
/// trigger. `Other` is valid during the delivery; keep a Ref<Collider> to hold on to it.
struct TriggerContact {
    Collider* Other = nullptr;
    bool OtherIsTrigger = false;
};

class Collider : public Behaviour {
public:
    Collider();
    ~Collider() override;

    bool IsTrigger() const { return _trigger; }
    /// A trigger reports overlaps and takes part in no contact.
    void SetTrigger(bool trigger);
    const Vec3& Center() const { return _center; }
    void SetCenter(const Vec3& center);
    /// Coulomb friction (default 0.6) and restitution 0..1 (default 0). A body uses the values of
    /// its first solid collider.
    float Friction() const { return _friction; }
    void SetFriction(float friction);
    float Bounciness() const { return _bounciness; }
    void SetBounciness(float bounciness);

    int Layer() const { return Object().Layer(); }
    /// Content fields of every shape (the shapes add their own).
    static void Describe(Assets::Fields<Collider>& f);
    /// The body this collider belongs to, or null for a static collider (or one not active).
    RigidBody* AttachedRigidBody() const { return _owner; }

    /// Trigger-enter events of this collider; see the top of this file.
    Rx::Observable<TriggerContact> TriggerEntered() const { return _triggerEntered.AsObservable(); }

    /// The first T on this collider's object or its nearest ancestor that has one.
    template <class T> T* FindComponentInParent() const { return Object().GetComponentInParent<T>(); }

    /// Appends the shape's surface as world-space triangles (navigation baking). `indices` gets
    /// three entries per triangle, offset by the vertices already there; each triangle's
    /// cross(v1 - v0, v2 - v0) points out of the shape.
    virtual void AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const = 0;

    void OnActivate() override;
    void OnDeactivate() override;

protected:
    /// A Bullet shape for the object's world scale; null when the collider has nothing to collide
    /// with (an empty mesh). `dynamicBody` is true when the shape goes into a non-kinematic body.
    virtual std::unique_ptr<btCollisionShape> BuildShape(const Vec3& scale, bool dynamicBody) = 0;
    /// Call after a change of a shape setting.
    void ShapeChanged();
    /// Where the shape's local origin sits in the world (the object's pose moved by the centre).
    void ShapePose(Vec3& position, Quat& rotation) const;

private:
    friend class PhysicsWorld;
    friend class RigidBody;

    bool _trigger = false;
    Vec3 _center{0.0f};
    float _friction = 0.6f;
    float _bounciness = 0.0f;
    Rx::Subject<TriggerContact> _triggerEntered;

    // Kept by the world while the collider is registered.
    PhysicsWorld* _world = nullptr;
    RigidBody* _owner = nullptr;
    uint32_t _id = 0;      // creation order; orders the trigger pairs
    int _childIndex = -1;  // place in the owner's compound shape, or -1
    int _layer = -1;       // layer the Bullet filter was built with
    uint32_t _version = 0; // transform version last synced
    const Transform* _parent = nullptr;
    Vec3 _builtScale{1.0f};
    bool _dirty = false;       // shape or object to rebuild
    bool _ownerParked = false; // its body is out of the world while kinematic
    bool _builtForDynamic = false;
    std::unique_ptr<btCollisionShape> _shape;
    std::unique_ptr<btCollisionObject> _object; // own Bullet object (static and trigger colliders)
};

} // namespace Platform::Physics
