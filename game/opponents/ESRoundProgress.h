#pragma once
// Feeds the round's progress: the route from the level's spawn point to the finish zone is
// planned once per zone on the navmesh (a straight line without one), and every frame the
// character's position is projected onto it; MGame.RoundProgress gets the share of the route
// behind the character, 0..1.

#include "framework/core/ecs/OnEntitySystem.h"
#include "framework/core/ecs/System.h"
#include "game/opponents/CFinishZone.h"

#include <vector>

namespace Ketch::AppManagers {
class MGame;
class MWorld;
} // namespace Ketch::AppManagers

namespace Ketch::Systems {

class ESRoundProgress : public Loomwork::Core::ECS::System<
                            ESRoundProgress, Loomwork::Core::ECS::OnEntitySystem,
                            Loomwork::Core::ECS::OnEntitiesWithComponents<Components::CFinishZone>> {
public:
    /// The share (0..1) of the route `corners` that lies before the point of the route nearest to
    /// `at`; 0 for a route of fewer than two corners or no length.
    static float RouteProgress(const std::vector<Platform::Vec3>& corners, const Platform::Vec3& at);

    static void Describe(Platform::Assets::Fields<ESRoundProgress>&) {}

protected:
    Platform::Tasks::Task<> OnSystemEnable() override;
    void OnEntityRegistered(Loomwork::Core::ECS::Entity& entity) override;
    void OnSystemUpdate() override;

private:
    bool PlanRoute();

    AppManagers::MGame* _game = nullptr;
    AppManagers::MWorld* _world = nullptr;
    Platform::Ref<Components::CFinishZone> _zone;
    std::vector<Platform::Vec3> _route;
    bool _planned = false;
};

} // namespace Ketch::Systems
