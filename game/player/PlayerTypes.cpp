#include "game/player/PlayerTypes.h"

#include "game/player/CBullet.h"
#include "game/player/CBulletShooter.h"
#include "game/player/CHealth.h"
#include "game/player/CPlayer.h"
#include "game/player/CPlayerCamHelper.h"
#include "game/player/CPlayerIndicators.h"
#include "game/player/CPlayerMovement.h"
#include "game/player/CPlayerShotJump.h"
#include "game/player/CPlayerView.h"
#include "game/player/CTarget.h"
#include "game/player/ESBulletShooter.h"
#include "game/player/ESBullets.h"
#include "game/player/ESCharacterMovementRC.h"
#include "game/player/ESHealth.h"
#include "game/player/ESPlayerIndicators.h"
#include "game/player/ESPlayerMovement.h"
#include "game/player/ESPlayerShotJumpView.h"
#include "game/player/ESPlayerView.h"
#include "game/player/ESTargeting.h"
#include "game/player/MovementArrowSprite.h"

namespace Ketch::Components {

void RegisterTypes(Platform::Assets::TypeRegistry& registry) {
    registry.Add<CPlayer>();
    registry.Add<CPlayerMovement>();
    registry.Add<CCharacterMovementRC>();
    registry.Add<CPlayerCamHelper>();
    registry.Add<Systems::ESPlayerMovement>();
    registry.Add<Systems::ESCharacterMovementRC>();
    registry.Add<CPlayerShotJump>();
    registry.Add<CPlayerIndicators>();
    registry.Add<CPlayerView>();
    registry.Add<MovementArrowSprite>();
    registry.Add<Systems::ESPlayerView>();
    registry.Add<Systems::ESPlayerShotJumpView>();
    registry.Add<Systems::ESPlayerIndicators>();
    registry.Add<CTarget>();
    registry.Add<CTargeting>();
    registry.Add<CBulletShooter>();
    registry.Add<CBullet>();
    registry.Add<CBulletHitTarget>();
    registry.Add<CHealth>();
    registry.Add<CRagdoll>();
    registry.Add<Systems::ESTargeting>();
    registry.Add<Systems::ESBulletShooter>();
    registry.Add<Systems::ESBullets>();
    registry.Add<Systems::ESBulletsHit>();
    registry.Add<Systems::ESHealth>();
    registry.Add<Systems::ESHealthBar>();
    registry.Add<Systems::ESDeath>();
    registry.Add<Systems::ESRagdoll>();
}

} // namespace Ketch::Components
