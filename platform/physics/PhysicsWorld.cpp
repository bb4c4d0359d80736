#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorldAccess.h"
#include "platform/physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/Log.h"

namespace Platform::Physics {

using namespace detail;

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

/// Keeps the broadphase from making pairs the dispatcher would drop anyway (above all the many
/// kinematic bodies of inactive ragdolls against each other and the level), so they cost no pair
/// bookkeeping at all. Objects that others add to the Bullet world are left to Bullet's own test.
struct PhysicsWorld::PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        auto ours = [](const btCollisionObject* o) {
            return o->getUserIndex() == kKindBody || o->getUserIndex() == kKindCollider;
        };
        if (!ours(a) || !ours(b)) return true;
        const int fa = FlagsOf(a), fb = FlagsOf(b);
        if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) {
            if (!((fa | fb) & kFlagTrigger)) return false;
            if (!((fa | fb) & kFlagHasBody)) return false;
        }
        return !((fa & fb & kFlagHasBody) && Access::Owner(a) == Access::Owner(b));
    }
};

PhysicsWorld::PhysicsWorld(Engine& engine) : _engine(engine) {
    // Room for the trigger overlaps of a busy moment up front (bullets, pickups, zones at once).
    for (auto* list : {&_pairs, &_scratch, &_entered})
        list->reserve(kTriggerPairRoom);
    _configuration = std::make_unique<btDefaultCollisionConfiguration>();
    _dispatcher = std::make_unique<Dispatcher>(_configuration.get());
    _broadphase = std::make_unique<btDbvtBroadphase>();
    _pairFilter = std::make_unique<PairFilter>();
    _broadphase->getOverlappingPairCache()->setOverlapFilterCallback(_pairFilter.get());
    _solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    _dynamics = std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(),
                                                          _configuration.get());
    // Only moving objects need new bounds each step; moved static colliders are updated one by one.
    _dynamics->setForceUpdateAllAabbs(false);
    _dynamics->setGravity(ToBt(_settings.Gravity));
    _emptyShape = std::make_unique<btEmptyShape>();
    _engine.AddSystem(this, kSystemOrder);
}

PhysicsWorld::~PhysicsWorld() {
    _engine.RemoveSystem(this);
    // Normally empty: the engine destroys its objects before the services it made.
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

} // namespace Platform::Physics
