#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorldAccess.h"
#include "platform/physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/Log.h"

#include <algorithm>
#include <iterator>

namespace Platform::Physics {

using namespace detail;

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

} // namespace Platform::Physics
