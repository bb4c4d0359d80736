#include "game/app/LevelData.h"

#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace Ketch::AppManagers {

using namespace Platform;

float LevelData::LowestGroundY() const {
    const int ground = Physics::PhysicsWorld::Of(Object().GetEngine()).NameToLayer("Ground");
    std::vector<Physics::BoxCollider*> boxes;
    Object().GetComponentsInChildren<Physics::BoxCollider>(boxes);
    float lowest = std::numeric_limits<float>::max();
    for (const Physics::BoxCollider* box : boxes) {
        if (box->IsTrigger() || box->Object().Layer() != ground) continue;
        const Transform& t = box->GetTransform();
        const Vec3 half = box->Size() * 0.5f;
        float top = std::numeric_limits<float>::lowest();
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 local =
                box->Center() + Vec3(corner & 1 ? half.x : -half.x, corner & 2 ? half.y : -half.y,
                                     corner & 4 ? half.z : -half.z);
            top = std::max(top, t.TransformPoint(local).y);
        }
        lowest = std::min(lowest, top);
    }
    return lowest == std::numeric_limits<float>::max() ? 0.0f : lowest;
}

} // namespace Ketch::AppManagers
