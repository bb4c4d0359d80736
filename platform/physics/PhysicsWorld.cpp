#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Log.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace Platform::Physics {

namespace {
// What a Bullet object stands for (user index) and what it is (user index 2).
enum : int { kKindBody = 1, kKindCollider = 2 };
enum : int { kFlagHasBody = 1, kFlagTrigger = 2 };

/// Flags of one of our objects; 0 for objects added to the Bullet world by others.
int FlagsOf(const btCollisionObject* o) {
    const int kind = o->getUserIndex();
    return kind == kKindBody || kind == kKindCollider ? o->getUserIndex2() : 0;
}

bool Differs(const Vec3& a, const Vec3& b) {
    return a != b;
}
bool Differs(const Quat& a, const Quat& b) {
    return a.x != b.x || a.y != b.y || a.z != b.z || a.w != b.w;
}
} // namespace

/// Private access for the helpers below (nested members share the world's friendships).
struct PhysicsWorld::Access {
    static RigidBody* Body(const btCollisionObject* o) {
        return o->getUserIndex() == kKindBody ? static_cast<RigidBody*>(o->getUserPointer()) : nullptr;
    }
    /// The collider behind a Bullet object; `child` picks the part of a body's compound shape.
    static Collider* ColliderAt(const btCollisionObject* o, int child) {
        if (o->getUserIndex() == kKindCollider) return static_cast<Collider*>(o->getUserPointer());
        RigidBody* b = Body(o);
        if (!b || b->_children.empty()) return nullptr;
        if (child >= 0 && size_t(child) < b->_children.size()) return b->_children[size_t(child)];
        return b->_children.front();
    }
    static RigidBody* Owner(const btCollisionObject* o) {
        if (RigidBody* b = Body(o)) return b;
        if (o->getUserIndex() == kKindCollider) return static_cast<Collider*>(o->getUserPointer())->_owner;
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

/// Skips pairs that can neither touch nor raise a trigger event, and the colliders of one body.
class PhysicsWorld::Dispatcher final : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;

    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        const int fa = FlagsOf(a), fb = FlagsOf(b);
        if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) {
            if (!((fa | fb) & kFlagTrigger)) return false; // no response and no event
            if (!((fa | fb) & kFlagHasBody)) return false; // two static colliders never meet
        }
        if ((fa & fb & kFlagHasBody) && Access::Owner(a) == Access::Owner(b)) return false;
        return btCollisionDispatcher::needsCollision(a, b);
    }
};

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
        if (const RigidBody* b = Access::Body(o))
            for (const Collider* c : b->_children)
                if (MaskOf(c->Object().Layer()) & Mask) return true;
        return false;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Compound children arrive with part -1 and the child's index.
        const auto* info = r.m_localShapeInfo;
        int child = info && info->m_shapePart == -1 ? info->m_triangleIndex : -1;
        Collider* c = Access::ColliderAt(r.m_collisionObject, child);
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

PhysicsWorld::PhysicsWorld(Engine& engine) : _engine(engine) {
    _configuration = std::make_unique<btDefaultCollisionConfiguration>();
    _dispatcher = std::make_unique<Dispatcher>(_configuration.get());
    _broadphase = std::make_unique<btDbvtBroadphase>();
    _solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    _dynamics = std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(),
                                                          _configuration.get());
    // Only moving objects need new bounds each step; moved static colliders are updated one by one.
    _dynamics->setForceUpdateAllAabbs(false);
    _dynamics->setGravity(ToBt(_settings.Gravity));
    _emptyShape = std::make_unique<btEmptyShape>();
    _engine.AddModule(this);
    _engine.SetService<PhysicsWorld>(this);
}

PhysicsWorld::~PhysicsWorld() {
    _engine.RemoveModule(this);
    if (_engine.Service<PhysicsWorld>() == this) _engine.SetService<PhysicsWorld>(nullptr);
    // Normally empty: the engine destroys its objects before its extensions.
    while (!_colliders.empty())
        RemoveCollider(*_colliders.back());
    while (!_bodies.empty())
        RemoveBody(*_bodies.back());
}

void PhysicsWorld::ApplySettings(const PhysicsSettings& settings) {
    _settings = settings;
    _dynamics->setGravity(ToBt(_settings.Gravity));
    for (RigidBody* b : _bodies) {
        b->ApplyGravity();
        b->_layer = -1; // filters are rebuilt at the next step
    }
    for (Collider* c : _colliders)
        c->_layer = -1;
}

bool PhysicsWorld::LoadSettings(const std::string& path) {
    PhysicsSettings settings;
    std::string error;
    if (!PhysicsSettings::LoadFile(path, settings, error)) {
        Log::Error("Physics settings not loaded: " + error);
        return false;
    }
    ApplySettings(settings);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Registration

void PhysicsWorld::AddCollider(Collider& c) {
    if (c._world) return;
    c._world = this;
    if (c._id == 0) c._id = _nextColliderId++;
    c._owner = nullptr;
    c._childIndex = -1;
    c._parent = c.GetTransform().Parent();
    _colliders.push_back(&c);
    _ownersDirty = true;
    MarkColliderDirty(c);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    if (c._world != this) return;
    PurgePairs(c);
    DetachCollider(c);
    RemoveColliderObject(c);
    c._object.reset();
    c._shape.reset();
    std::erase(_colliders, &c);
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
    _ownersDirty = true;
    MarkBodyDirty(b);
}

void PhysicsWorld::RemoveBody(RigidBody& b) {
    if (b._world != this) return;
    RemoveBodyFromWorld(b);
    for (Collider* c : b._attached) {
        c->_owner = nullptr;
        c->_childIndex = -1;
        MarkColliderDirty(*c);
    }
    b._attached.clear();
    b._children.clear();
    _ownersDirty = true;
    b._body.reset();
    b._compound.reset();
    std::erase(_bodies, &b);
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

// ---------------------------------------------------------------------------------------------
// Structure

void PhysicsWorld::SyncStructure() {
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
        std::stable_sort(_bodies.begin(), _bodies.end(),
                         [](const RigidBody* a, const RigidBody* b) { return a->_depth < b->_depth; });
    }
}

void PhysicsWorld::ResolveOwners() {
    _ownersDirty = false;
    for (Collider* c : _colliders) {
        RigidBody* owner = nullptr;
        for (const Transform* t = &c->GetTransform(); t && !owner; t = t->Parent())
            for (auto& behaviour : t->Object().Behaviours())
                if (auto* rb = dynamic_cast<RigidBody*>(behaviour.get()); rb && rb->_world == this) {
                    owner = rb;
                    break;
                }
        if (owner == c->_owner) continue;
        DetachCollider(*c);
        c->_owner = owner;
        if (owner) {
            owner->_attached.push_back(c);
            MarkBodyDirty(*owner);
        }
        MarkColliderDirty(*c);
    }
}

void PhysicsWorld::DetachCollider(Collider& c) {
    RigidBody* owner = c._owner;
    if (!owner) return;
    ReleaseChild(*owner, c);
    std::erase(owner->_attached, &c);
    c._owner = nullptr;
    MarkBodyDirty(*owner);
}

void PhysicsWorld::ReleaseChild(RigidBody& owner, Collider& c) {
    // At once: the shape may be freed before the body is rebuilt.
    if (c._shape && owner._body->getCollisionShape() == c._shape.get())
        owner._body->setCollisionShape(_emptyShape.get());
    else if (c._childIndex >= 0 && owner._compound && c._shape)
        owner._compound->removeChildShape(c._shape.get());
    c._childIndex = -1;
}

void PhysicsWorld::RebuildCollider(Collider& c) {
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
    if (b._built && !b._builtKinematic && t.Version() == b._version)
        Access::ObjectPose(b, position, rotation);
    RemoveBodyFromWorld(b);

    auto compound = std::make_unique<btCompoundShape>(true, int(b._attached.size()));
    b._children.clear();
    const Quat toBody = glm::inverse(t.Rotation());
    const Vec3 origin = t.Position();
    for (Collider* c : b._attached) {
        c->_childIndex = -1;
        if (c->_trigger || !c->_shape) continue;
        Vec3 p;
        Quat q;
        c->ShapePose(p, q);
        c->_childIndex = int(b._children.size());
        compound->addChildShape(ToBt(toBody * (p - origin), toBody * q), c->_shape.get());
        b._children.push_back(c);
    }
    const int n = int(b._children.size());

    // Centre of mass: the children's centres weighted by the volume of their bounds.
    Vec3 com(0.0f);
    float total = 0.0f;
    for (int i = 0; i < n; ++i) {
        btVector3 lo, hi;
        compound->getChildShape(i)->getAabb(compound->getChildTransform(i), lo, hi);
        Vec3 e = ToVec3(hi - lo);
        float volume = std::max(e.x * e.y * e.z, 1e-9f);
        com += ToVec3((lo + hi) * 0.5f) * volume;
        total += volume;
    }
    if (n > 0) com /= total;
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
        btMatrix3x3 world = basis.scaled(local) * basis.transpose();
        inertia = btVector3(world[0][0], world[1][1], world[2][2]);
    } else if (n > 0) {
        compound->calculateLocalInertia(mass, inertia);
    } else {
        inertia = btVector3(1, 1, 1) * (0.1f * mass);
    }

    // A lone collider on the body's own object needs no compound around it (cheaper contacts).
    if (n == 1 && &b._children[0]->Object() == &b.Object()) {
        r.setCollisionShape(b._children[0]->_shape.get());
        b._compound.reset();
    } else {
        r.setCollisionShape(n > 0 ? static_cast<btCollisionShape*>(compound.get()) : _emptyShape.get());
        b._compound = std::move(compound);
    }

    const bool switched = b._built && b._builtKinematic != b._kinematic;
    if (b._kinematic) {
        r.setMassProps(0, btVector3(0, 0, 0));
        r.setCollisionFlags((r.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                            btCollisionObject::CF_KINEMATIC_OBJECT);
        r.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        r.setCollisionFlags(r.getCollisionFlags() &
                            ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
        r.setMassProps(mass, inertia);
        r.updateInertiaTensor();
        r.forceActivationState(ACTIVE_TAG);
        r.setDeactivationTime(0);
    }
    if (switched || b._kinematic) {
        r.setLinearVelocity(btVector3(0, 0, 0));
        r.setAngularVelocity(btVector3(0, 0, 0));
    }
    b._builtKinematic = b._kinematic;
    if (n > 0) {
        r.setFriction(b._children.front()->_friction);
        r.setRestitution(b._children.front()->_bounciness);
    }
    b.ApplyDamping();
    b.ApplyFreeze();
    Access::Place(b, Access::BodyTransform(b, position, rotation));
    b._version = t.Version();
    b._writtenPosition = t.Position();
    b._writtenRotation = t.Rotation();
    b._previousPosition = position;
    b._previousRotation = rotation;
    b._wasAwake = true;
    b._layer = b.Object().Layer();
    AddBodyToWorld(b);
    b._built = true;
}

void PhysicsWorld::AddBodyToWorld(RigidBody& b) {
    const bool solid = !b._children.empty();
    _dynamics->addRigidBody(b._body.get(), int(MaskOf(b._layer)), solid ? LayerFilterMask(b._layer) : 0);
    b._inWorld = true;
    b.ApplyGravity();
    if (!b._kinematic) b._body->activate(true);
}

void PhysicsWorld::RemoveBodyFromWorld(RigidBody& b) {
    if (!b._inWorld) return;
    WakeAround(*b._body);
    _dynamics->removeRigidBody(b._body.get());
    b._inWorld = false;
}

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
    const btVector3 pad(0.05f, 0.05f, 0.05f);
    _broadphase->aabbTest(lo - pad, hi + pad, wake);
}

// ---------------------------------------------------------------------------------------------
// Stepping

void PhysicsWorld::SyncColliderTransform(Collider& c) {
    const Transform& t = c.GetTransform();
    if (t.Parent() != c._parent) {
        c._parent = t.Parent();
        _ownersDirty = true;
    }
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

void PhysicsWorld::SyncBodyBeforeStep(RigidBody& b) {
    if (!b._inWorld) return;
    btRigidBody& r = *b._body;
    const int layer = b.Object().Layer();
    if (layer != b._layer) {
        b._layer = layer;
        _dynamics->removeRigidBody(&r);
        AddBodyToWorld(b);
    }
    Transform& t = b.GetTransform();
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
    for (Collider* c : _colliders)
        SyncColliderTransform(*c);
    if (_ownersDirty || !_dirtyColliders.empty() || !_dirtyBodies.empty()) SyncStructure();
    for (RigidBody* b : _bodies)
        SyncBodyBeforeStep(*b);

    _dynamics->stepSimulation(dt, 0, dt);

    for (RigidBody* b : _bodies) {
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
    for (RigidBody* b : _bodies) {
        if (!b->_inWorld || b->_kinematic || b->_interpolation != Interpolation::Interpolate || !b->_wasAwake)
            continue;
        if (b->GetTransform().Version() != b->_version) continue; // code moved it; the next step teleports
        Vec3 p;
        Quat q;
        Access::ObjectPose(*b, p, q);
        WriteBodyPose(*b, glm::mix(b->_previousPosition, p, alpha),
                      glm::slerp(b->_previousRotation, q, alpha));
    }
}

void PhysicsWorld::SyncTransforms() {
    SyncStructure();
    for (Collider* c : _colliders)
        SyncColliderTransform(*c);
    SyncStructure();
    for (RigidBody* b : _bodies)
        SyncBodyBeforeStep(*b);
}

// ---------------------------------------------------------------------------------------------
// Triggers

void PhysicsWorld::CollectTriggerPairs() {
    _scratch.clear();
    const int manifolds = _dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = _dispatcher->getManifoldByIndexInternal(i);
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        if (!((FlagsOf(a) | FlagsOf(b)) & kFlagTrigger)) continue;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& point = m->getContactPoint(j);
            if (point.getDistance() > 0.0f) continue;
            Collider* ca = Access::ColliderAt(a, point.m_index0);
            Collider* cb = Access::ColliderAt(b, point.m_index1);
            if (!ca || !cb || ca == cb) continue;
            if (ca->_id > cb->_id) std::swap(ca, cb);
            _scratch.push_back({(uint64_t(ca->_id) << 32) | cb->_id, ca, cb});
        }
    }
    std::sort(_scratch.begin(), _scratch.end());
    _scratch.erase(std::unique(_scratch.begin(), _scratch.end(),
                               [](const TriggerPair& x, const TriggerPair& y) { return x.Key == y.Key; }),
                   _scratch.end());
    _entered.clear();
    std::set_difference(_scratch.begin(), _scratch.end(), _pairs.begin(), _pairs.end(),
                        std::back_inserter(_entered));
    std::swap(_pairs, _scratch);
}

void PhysicsWorld::PurgePairs(const Collider& c) {
    std::erase_if(_pairs, [&](const TriggerPair& p) { return p.A == &c || p.B == &c; });
    for (TriggerPair& p : _entered)
        if (p.A == &c || p.B == &c) p.A = p.B = nullptr;
}

void PhysicsWorld::DeliverTrigger(Collider& self, Collider& other) {
    if (!self.IsActive() || !other.IsActive()) return;
    try {
        self._triggerEntered.OnNext(TriggerContact{&other, other._trigger});
    } catch (const std::exception& e) {
        Log::Error("Trigger-enter handler of '" + self.Object().Name() + "' failed: " + e.what(), &self);
    } catch (...) {
        Log::Error("Trigger-enter handler of '" + self.Object().Name() + "' failed", &self);
    }
}

// ---------------------------------------------------------------------------------------------
// Casts

bool PhysicsWorld::Cast(const Vec3& from, const Vec3& to, RaycastHit* hit, LayerMask mask,
                        QueryTriggers triggers) {
    if (!(glm::length(to - from) > 1e-9f)) return false;
    SyncStructure();
    RayCallback callback;
    callback.Mask = mask;
    callback.Triggers = triggers == QueryTriggers::Collide;
    _dynamics->rayTest(ToBt(from), ToBt(to), callback);
    if (!callback.Hit) return false;
    if (hit) {
        const float f = callback.m_closestHitFraction;
        hit->Point = from + (to - from) * f;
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
