#pragma once
// Once per physics step, every entity with CTargeting takes the nearest active CTarget of its
// groups within range (and in sight, with CheckWalls) as its current target. The two scratch
// lists are kept between scans, so a scan allocates nothing.

#include "framework/core/ecs/OnEntitySystem.h"
#include "framework/core/ecs/System.h"
#include "game/player/CTarget.h"

#include <vector>

namespace Ketch::Systems {

class ESTargeting : public Loomwork::Core::ECS::System<
                        ESTargeting, Loomwork::Core::ECS::OnEntitySystem,
                        Loomwork::Core::ECS::OnEntitiesWithComponents<Components::CTargeting>> {
public:
    static void Describe(Platform::Assets::Fields<ESTargeting>&) {}

    /// One full scan of every tracked entity.
    void FindTargets();
    static bool CheckIfInTargetGroups(const Components::CTarget& target,
                                      const Components::CTargeting& targeting);

protected:
    Platform::Tasks::Task<> OnSystemEnable() override { co_return; }
    void OnSystemFixedUpdate() override { FindTargets(); }

private:
    void Scan(Components::CTargeting& targeting);
    static void Publish(Components::CTargeting& targeting, Components::CTarget* target);

    std::vector<Components::CTarget*> _allTargets;
    std::vector<int> _groups; // _allTargets' groups, read without touching each target
    std::vector<Components::CTarget*> _suitable;
};

} // namespace Ketch::Systems
