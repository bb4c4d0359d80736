#include "game/player/PlayerTypes.h"

#include "game/player/CPlayer.h"
#include "game/player/CPlayerAnimator.h"
#include "game/player/CPlayerCamHelper.h"
#include "game/player/CPlayerMovement.h"
#include "game/player/ESCharacterMovementRC.h"
#include "game/player/ESPlayerMovement.h"

namespace Ketch::Components {

void RegisterTypes(Platform::Assets::TypeRegistry& registry) {
    registry.Add<CPlayer>();
    registry.Add<CPlayerMovement>();
    registry.Add<CCharacterMovementRC>();
    registry.Add<CPlayerCamHelper>();
    registry.Add<CPlayerAnimator>();
    registry.Add<Systems::ESPlayerMovement>();
    registry.Add<Systems::ESCharacterMovementRC>();
    registry.Add<Systems::ESPlayerAnimator>();
}

} // namespace Ketch::Components
