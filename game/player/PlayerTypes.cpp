#include "game/player/PlayerTypes.h"

#include "game/player/CPlayer.h"

namespace Ketch::Components {

void RegisterTypes(Platform::Assets::TypeRegistry& registry) {
    registry.Add<CPlayer>();
}

} // namespace Ketch::Components
