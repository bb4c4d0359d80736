#include "game/opponents/OpponentsTypes.h"

#include "game/opponents/CBot.h"
#include "game/opponents/CDestructibleObject.h"
#include "game/opponents/CEnemy.h"
#include "game/opponents/CEnemyView.h"
#include "game/opponents/CFinishZone.h"
#include "game/opponents/CMoney.h"
#include "game/opponents/CMovableObject.h"
#include "game/opponents/CPatrolRoute.h"
#include "game/opponents/ESBots.h"
#include "game/opponents/ESDestructibleObject.h"
#include "game/opponents/ESEnemyView.h"
#include "game/opponents/ESFinishZone.h"
#include "game/opponents/ESMoney.h"
#include "game/opponents/ESMovableObjects.h"
#include "game/opponents/ESRoundProgress.h"
#include "game/opponents/SpinAndBob.h"

namespace Ketch::Opponents {

void RegisterTypes(Platform::Assets::TypeRegistry& registry) {
    registry.Add<Components::CFinishZone>();
    registry.Add<Systems::ESFinishZone>();
    registry.Add<Systems::ESRoundProgress>();
    registry.Add<Components::CMoney>();
    registry.Add<Systems::ESMoney>();
    registry.Add<Components::CDestructibleObject>();
    registry.Add<Systems::ESDestructibleObject>();
    registry.Add<Components::CMovableObject>();
    registry.Add<Components::SpinAndBob>();
    registry.Add<Systems::ESMovableObjects>();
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
