#include "game/player/ESTargeting.h"

#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

namespace Ketch::Systems {

using namespace Platform;
using Components::CTarget;
using Components::CTargeting;

namespace {
bool InGroups(int group, const CTargeting& targeting) {
    const auto& groups = targeting.TargetGroupsIndexes;
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}
} // namespace

bool ESTargeting::CheckIfInTargetGroups(const CTarget& target, const CTargeting& targeting) {
    return InGroups(target.GroupIndex, targeting);
}

void ESTargeting::Publish(CTargeting& t, CTarget* target) {
    if (t._published != target) {
        t._published = target;
        t.CurrentTarget.SetValueAndForceNotify(Ref<CTarget>(target));
    }
    t.ShootingIsActive.SetValue(target != nullptr);
}

void ESTargeting::FindTargets() {
    _allTargets.clear();
    _groups.clear();
    for (CTarget* target : CTarget::GetAllComponents()) {
        _allTargets.push_back(target);
        _groups.push_back(target->GroupIndex);
    }
    // Room for every target at once: targets coming into range in play then add none.
    _suitable.reserve(_allTargets.size());
    for (Loomwork::Core::ECS::Entity* entity : AffectedEntities())
        if (auto* targeting = entity->EComponent<CTargeting>()) Scan(*targeting);
}

void ESTargeting::Scan(CTargeting& t) {
    _suitable.clear();
    if (t.DisableTargeting) {
        Publish(t, nullptr); // VisibleTargets keeps the last list
        return;
    }
    const Vec3 p = t.GetTransform().Position();
    const Vec3 eye(0.0f, 1.0f, 0.0f);
    Physics::PhysicsWorld* physics =
        t.CheckWalls ? &Physics::PhysicsWorld::Of(t.Object().GetEngine()) : nullptr;
    for (size_t i = 0; i < _allTargets.size(); ++i) {
        // Most targets are of a group not looked for: the group first, from the packed list.
        if (!InGroups(_groups[i], t)) continue;
        CTarget* target = _allTargets[i];
        if (&target->Object() == &t.Object()) continue;
        const Vec3 q = target->GetTransform().Position();
        if (glm::distance(p, q) > t.ShootingRange) continue;
        if (physics && physics->Linecast(p + eye, q + eye, t.WallsMask)) continue;
        _suitable.push_back(target);
    }
    if (t.StoreVisibleTargets) {
        // Room for every target once (it changes with the level), not a little more at each sighting.
        if (t.VisibleTargets.capacity() < _allTargets.size()) t.VisibleTargets.reserve(_allTargets.size());
        t.VisibleTargets.assign(_suitable.begin(), _suitable.end());
    }
    CTarget* best = nullptr;
    float bestDistance = 0.0f;
    for (CTarget* target : _suitable) {
        const float d = glm::distance(p, target->GetTransform().Position());
        if (!best || d < bestDistance) {
            best = target;
            bestDistance = d;
        }
    }
    Publish(t, best);
}

} // namespace Ketch::Systems
