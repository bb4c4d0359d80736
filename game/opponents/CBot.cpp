#include "game/opponents/CBot.h"

#include "platform/core/SceneObject.h"

namespace Ketch::Components {

const char* BehaviorStateName(BehaviorState state) {
    switch (state) {
    case BehaviorState::Patrol:
        return "Patrol";
    case BehaviorState::Shoot:
        return "Shoot";
    case BehaviorState::Chase:
        return "Chase";
    case BehaviorState::AgroStart:
        return "AgroStart";
    }
    return "?";
}

void CBot::Describe(Platform::Assets::Fields<CBot>& f) {
    f.Field("ShootDist", &CBot::ShootDist)
        .Field("FirstShotDelayRandomVariation", &CBot::FirstShotDelayRandomVariation)
        .Field("AgroDist", &CBot::AgroDist)
        .Field("AgroDelay", &CBot::AgroDelay)
        .Field("ChaseEndDist", &CBot::ChaseEndDist)
        .Field("PatrolRoutePointsTransforms", &CBot::_patrolRoutePointsTransforms)
        .Field("NMAgent", &CBot::NMAgent)
        .Field("PathReachedDist", &CBot::PathReachedDist);
}

void CBot::OnComponentCreation() {
    if (!NMAgent)
        if (auto* agent = GetComponent<Platform::Navigation::NavAgent>())
            NMAgent = Platform::Ref<Platform::Navigation::NavAgent>(agent);
}

void CBot::SetPatrolRoute(std::vector<Platform::Ref<Platform::SceneObject>> markers) {
    _patrolRoutePointsTransforms = std::move(markers);
    if (Enabled()) RebuildPatrolRoutePoints();
}

void CBot::RebuildPatrolRoutePoints() {
    PatrolRoutePoints.clear();
    for (const auto& marker : _patrolRoutePointsTransforms)
        if (const Platform::SceneObject* o = marker.Get())
            PatrolRoutePoints.push_back(o->GetTransform().Position());
    if (PatrolRoutePoints.empty()) PatrolRoutePoints.push_back(GetTransform().Position());
}

} // namespace Ketch::Components
