#pragma once
// Money pickups: a pickup flies to the character on an arc once the player is within its range,
// and the character's touch adds its amount to the round's reward, spawns the pickup effect and
// removes the pickup (back to the pool for a pooled one). Each pickup is collected once.

#include "framework/core/ecs/OnEntitySystem.h"
#include "framework/core/ecs/System.h"
#include "game/opponents/CEnemy.h"
#include "game/opponents/CMoney.h"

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
    /// Starts flying `source` to `target` in `duration` s of game time: up to `height` m over the
    /// end point (`heightOffset` m above the target) in the first half and down onto it in the
    /// second, while the horizontal part eases in along the "SlowIn" curve towards where the target
    /// is now.
    static void StartFlight(Components::MoneyFlight& flight, const Platform::Transform& source,
                            const Platform::Transform& target, float duration, float height,
                            float heightOffset);
    /// One step a frame from the frame after the start; the last step places the source at the
    /// end. False once the flight is over (ended, or its target gone).
    static bool StepFlight(Components::MoneyFlight& flight, Platform::Transform& source);

    static void Describe(Platform::Assets::Fields<ESMoney>&) {}

protected:
    Platform::Tasks::Task<> OnSystemEnable() override;
    void OnEntityRegistered(Loomwork::Core::ECS::Entity& entity) override;
    void OnSystemUpdate() override;

private:
    void Collect(Loomwork::Core::ECS::Entity& entity, Components::CMoney& money);

    AppManagers::MGame* _game = nullptr;
    AppManagers::MWorld* _world = nullptr;
    Loomwork::Modules::Pool::MPool* _pool = nullptr;
    Platform::Ref<Platform::SceneObject> _playerT;
};

} // namespace Ketch::Systems
