#pragma once
// An enemy bot's brain state: where it wants to go, what it does, and the designer distances that
// move it between patrolling, noticing, chasing and shooting (ESBotBehavior, ESBotMovement).

#include "framework/core/ecs/EntityComponent.h"
#include "platform/assets/Fields.h"
#include "platform/assets/References.h"
#include "platform/navigation/NavAgent.h"
#include "platform/rx/ReactiveProperty.h"
#include "platform/rx/Subject.h"

#include <cstdint>
#include <vector>

namespace Ketch::Components {

enum class BehaviorState : int32_t { Patrol = 0, Shoot = 1, Chase = 2, AgroStart = 3 };

/// The state's name as traces and logs write it.
const char* BehaviorStateName(BehaviorState state);

class CBot : public Loomwork::Core::ECS::EntityComponent<CBot> {
public:
    float ShootDist = 0.0f;                     // m: closer (with a target) starts shooting
    float FirstShotDelayRandomVariation = 0.0f; // s: full width of the first shot's spread
    float AgroDist = 0.0f;                      // m: this close or closer is noticed
    float AgroDelay = 0.0f;                     // s standing and turning before the chase
    float ChaseEndDist = 0.0f;                  // m: farther gives up the chase

private:
    std::vector<Platform::Ref<Platform::SceneObject>> _patrolRoutePointsTransforms;

public:
    /// Unset: the agent on the bot's own object.
    Platform::Ref<Platform::Navigation::NavAgent> NMAgent;
    float PathReachedDist = 0.2f; // m

    Platform::Rx::ReactiveProperty<BehaviorState> CurrentBehaviorState{BehaviorState::Patrol};
    Platform::Rx::ReactiveProperty<Platform::Vec3> CurrentPathTarget{Platform::Vec3(0.0f)};
    /// World positions of the route; never empty once enabled.
    std::vector<Platform::Vec3> PatrolRoutePoints;
    Platform::Rx::ReactiveProperty<bool> NMAgentEnabled{false};
    Platform::Rx::Subject<> ReachedPathTarget;
    Platform::Rx::Subject<> NoticedPlayer;

    /// Route markers, in route order (for code that places bots); an enabled bot takes them at once.
    void SetPatrolRoute(std::vector<Platform::Ref<Platform::SceneObject>> markers);

    static void Describe(Platform::Assets::Fields<CBot>& f);

protected:
    void OnComponentCreation() override;
    void OnComponentEnable() override { RebuildPatrolRoutePoints(); }

private:
    void RebuildPatrolRoutePoints();
};

} // namespace Ketch::Components
