#include "game/jump/JumpTypes.h"

#include "game/jump/CJumpActivation.h"
#include "game/jump/ESJumpActivation.h"
#include "game/jump/ESPlayerShotJump.h"
#include "game/jump/ESPlayerShotJumpInput.h"
#include "game/jump/ESPlayerShotJumpShooting.h"

namespace Ketch::Jump {

void RegisterTypes(Platform::Assets::TypeRegistry& registry) {
    registry.Add<Components::CJumpActivation>();
    registry.Add<Systems::ESJumpActivation>();
    registry.Add<Systems::ESPlayerShotJump>();
    registry.Add<Systems::ESPlayerShotJumpInput>();
    registry.Add<Systems::ESPlayerShotJumpShooting>();
}

} // namespace Ketch::Jump
