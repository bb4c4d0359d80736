#pragma once
// Money pickups: a pickup flies to the character on an arc once the player is within its range,
// and the character's touch adds its amount to the round's reward, spawns the pickup effect and
// removes the pickup (back to the pool for a pooled one). Each pickup is collected once.

#include "framework/core/ecs/OnEntitySystem.h"
#include "framework/core/ecs/System.h"
#include "game/opponents/CEnemy.h"
#include "game/opponents/CMoney.h"
#include "platform/tasks/Routine.h"

namespace Loomwork::Modules::Pool {
class MPool;
}
namespace Ketch::AppManagers {
class MGame;
class MWorld;
} // namespace Ketch::AppManagers

namespace Ketch::Systems {

class ESMoney
    : public Loomwork::Core::ECS::System<
          ESMoney, Loomwork::Core::ECS::OnEntitySystem,
          Loomwork::Core::ECS::OnEntitiesWithComponents<Components::CDistanceToPlayer, Components::CMoney>> {
public:
    /// Flies `source` to `target` in `duration` s of game time: up to `height` m over the end point
    /// (`heightOffset` m above the target) in the first half and down onto it in the second, while
    /// the horizontal part eases in along the "SlowIn" curve towards where the target is now. One
    /// step per frame; the last step places the source at the end.
    static Platform::Tasks::Routine PullTo(Platform::Transform& source, Platform::Transform& target,
                                           float duration, float height, float heightOffset);

    static void Describe(Platform::Assets::Fields<ESMoney>&) {}

protected:
    Platform::Tasks::Task<> OnSystemEnable() override;
    void OnEntityRegistered(Loomwork::Core::ECS::Entity& entity) override;

private:
    void Collect(Loomwork::Core::ECS::Entity& entity, Components::CMoney& money);

    AppManagers::MGame* _game = nullptr;
    AppManagers::MWorld* _world = nullptr;
    Loomwork::Modules::Pool::MPool* _pool = nullptr;
    Platform::Ref<Platform::SceneObject> _playerT;
};

} // namespace Ketch::Systems
