#pragma once
// The physics world of one engine (Bullet): a service made on first use through
// PhysicsWorld::Of(engine), and a system. Main thread only.
//
// Each physics step of the frame (docs/ARCHITECTURE.md §3, step 2), after the behaviours'
// OnPhysicsStep and the step work of the systems before it in the order:
//   1. bring Bullet up to date: new, changed and removed colliders and bodies, layer changes,
//      moved static colliders and triggers, kinematic bodies following their transforms, dynamic
//      bodies whose transform code has set;
//   2. step the simulation by the fixed step;
//   3. dynamic bodies write their pose to their transforms (parents before children);
//   4. trigger-enter events are delivered (see Collider.h).
// Interpolated bodies show their blended pose from the animation step of the frame on.
//
// Casts see the colliders as of the last step, plus colliders added since (at their current
// pose); SyncTransforms() brings moved transforms in at once.

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSettings.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionShape;
class btConstraintSolver;
class btDiscreteDynamicsWorld;

namespace Platform::Physics {

class Collider;
class RigidBody;

/// Whether a cast reports trigger colliders.
enum class QueryTriggers { Ignore, Collide };

/// The nearest hit of a cast.
struct RaycastHit {
    Vec3 Point{0.0f};
    Vec3 Normal{0.0f};  // unit, facing the ray
    float Distance = 0; // from the ray's origin, metres
    Collider* HitCollider = nullptr;

    RigidBody* Body() const;
    /// The first T on the hit collider's object or its nearest ancestor that has one.
    template <class T> T* FindComponentInParent() const;
};

class PhysicsWorld final : public EngineSystem {
public:
    /// Late: the world steps after the step work of every other system (ragdoll joints included).
    static constexpr int kSystemOrder = 200000;
    /// Longest cast; "unlimited" casts stop here.
    static constexpr float kMaxCastDistance = 10000.0f;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static PhysicsWorld& Of(Engine& engine) { return engine.Get<PhysicsWorld>(); }

    const PhysicsSettings& Settings() const { return _settings; }
    /// New layer names, collision matrix and gravity; takes effect for everything at once.
    void ApplySettings(const PhysicsSettings& settings);
    /// Loads the project file and applies it; on failure logs an error naming the file and what is
    /// wrong, keeps the current settings and returns false.
    bool LoadSettings(const std::string& path);
    int NameToLayer(std::string_view name) const { return _settings.NameToLayer(name); }
    LayerMask GetMask(std::initializer_list<std::string_view> names) const {
        return _settings.GetMask(names);
    }

    /// The nearest collider on a layer in `mask` along the ray (direction need not be unit).
    bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                 LayerMask mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Ignore);
    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                 LayerMask mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Ignore);
    /// The nearest collider between two points.
    bool Linecast(const Vec3& from, const Vec3& to, RaycastHit& hit, LayerMask mask = kAllLayers,
                  QueryTriggers triggers = QueryTriggers::Ignore);
    bool Linecast(const Vec3& from, const Vec3& to, LayerMask mask = kAllLayers,
                  QueryTriggers triggers = QueryTriggers::Ignore);

    /// Brings changed colliders, bodies and moved transforms into Bullet now.
    void SyncTransforms();

    size_t BodyCount() const { return _bodies.size(); }
    size_t ColliderCount() const { return _colliders.size(); }
    /// For joints and tools built on top; do not add or remove our bodies through it.
    btDiscreteDynamicsWorld& BulletWorld() { return *_dynamics; }

    // EngineSystem
    void OnPhysicsStep(float dt) override;
    void OnAfterPhysicsStep() override;
    void OnAnimate() override;

private:
    friend class Collider;
    friend class RigidBody;
    struct Access;
    class Dispatcher;
    struct PairFilter;
    struct RayCallback;

    struct TriggerPair {
        uint64_t Key;
        Collider* A; // lower id
        Collider* B;
        bool operator<(const TriggerPair& o) const { return Key < o.Key; }
    };

    // Registration (from the components).
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void ColliderChanged(Collider& collider, bool triggerChanged);
    void AddBody(RigidBody& body);
    void RemoveBody(RigidBody& body);
    void BodyChanged(RigidBody& body);

    void MarkColliderDirty(Collider& collider);
    void MarkBodyDirty(RigidBody& body);
    void SyncStructure();
    void ResolveOwners();
    void CheckOwner(Collider& collider);
    void CheckOwnersBelow(const Transform& t);
    void DetachCollider(Collider& collider);
    void ReleaseChild(RigidBody& owner, Collider& collider);
    void RebuildCollider(Collider& collider);
    void RebuildBody(RigidBody& body);
    void AddColliderObject(Collider& collider);
    void RemoveColliderObject(Collider& collider);
    void RemoveBodyFromWorld(RigidBody& body);
    void AddBodyToWorld(RigidBody& body);
    void SyncColliderTransform(Collider& collider);
    /// `step`: before a step of the simulation (not a sync for casts).
    void SyncBodyBeforeStep(RigidBody& body, bool step);
    void KeepKinematicAwake(RigidBody& body, bool moving, bool step);
    void WriteBodyPose(RigidBody& body, const Vec3& position, const Quat& rotation);
    void CollectTriggerPairs();
    void PurgePairs(const Collider& collider);
    void DeliverTrigger(Collider& self, Collider& other);
    void WakeAround(const btCollisionObject& object);
    bool Cast(const Vec3& from, const Vec3& to, RaycastHit* hit, LayerMask mask, QueryTriggers triggers);
    int LayerFilterMask(int layer) const { return int(_settings.InteractionMask(layer)); }

    Engine& _engine;
    PhysicsSettings _settings;
    std::unique_ptr<btCollisionConfiguration> _configuration;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<btBroadphaseInterface> _broadphase;
    std::unique_ptr<PairFilter> _pairFilter;
    std::unique_ptr<btConstraintSolver> _solver;
    std::unique_ptr<btDiscreteDynamicsWorld> _dynamics;
    std::unique_ptr<btCollisionShape> _emptyShape; // bodies without solid colliders

    std::vector<Collider*> _colliders;
    std::vector<RigidBody*> _bodies; // sorted by hierarchy depth when _bodiesUnsorted is false
    std::vector<Collider*> _dirtyColliders;
    std::vector<RigidBody*> _dirtyBodies;
    bool _ownersDirty = false;           // colliders wait in _ownerChecks
    std::vector<Collider*> _ownerChecks; // may have another owner (repeats are harmless)
    bool _bodiesUnsorted = false;
    uint32_t _nextColliderId = 1;

    std::vector<Collider*> _liveColliders; // _colliders less the parts of bodies out of the world
    std::vector<RigidBody*> _liveBodies;   // _bodies in the world, in the same order
    bool _liveDirty = true;
    std::vector<uint8_t> _movedByCode; // per body, while blending poses for rendering

    std::vector<TriggerPair> _pairs;   // overlapping now
    std::vector<TriggerPair> _scratch; // this step's overlaps while collecting
    std::vector<TriggerPair> _entered; // new this step, waiting for delivery
};

template <class T> T* RaycastHit::FindComponentInParent() const {
    return HitCollider ? HitCollider->template FindComponentInParent<T>() : nullptr;
}

} // namespace Platform::Physics
