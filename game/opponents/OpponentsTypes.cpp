#include "game/opponents/OpponentsTypes.h"

#include "game/opponents/CFinishZone.h"
#include "game/opponents/ESFinishZone.h"

namespace Ketch::Opponents {

void RegisterTypes(Platform::Assets::TypeRegistry& registry) {
    registry.Add<Components::CFinishZone>();
    registry.Add<Systems::ESFinishZone>();
}

} // namespace Ketch::Opponents
