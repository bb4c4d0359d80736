#include "game/opponents/OpponentsTypes.h"

#include "game/opponents/CBot.h"
#include "game/opponents/CEnemy.h"
#include "game/opponents/CEnemyView.h"
#include "game/opponents/CFinishZone.h"
#include "game/opponents/CPatrolRoute.h"
#include "game/opponents/ESBots.h"
#include "game/opponents/ESEnemyView.h"
#include "game/opponents/ESFinishZone.h"

namespace Ketch::Opponents {

void RegisterTypes(Platform::Assets::TypeRegistry& registry) {
    registry.Add<Components::CFinishZone>();
    registry.Add<Systems::ESFinishZone>();
    registry.Add<Components::CBot>();
    registry.Add<CPatrolRoute>();
    registry.Add<Components::CEnemy>();
    registry.Add<Components::CDistanceToPlayer>();
    registry.Add<Components::COptimization>();
    registry.Add<Components::CEnemyView>();
    registry.Add<Systems::ESBotBehavior>();
    registry.Add<Systems::ESBotMovement>();
    registry.Add<Systems::ESDistanceToPlayer>();
    registry.Add<Systems::ESOptimization>();
    registry.Add<Systems::ESEnemyDeath>();
    registry.Add<Systems::ESEnemyView>();
}

} // namespace Ketch::Opponents
