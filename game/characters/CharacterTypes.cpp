/*
 * Adds HumanoidBody, the only type registered here, to the caller's registry.
 */
#include "game/characters/CharacterTypes.h"

#include "game/characters/HumanoidBody.h"

namespace Ketch::Characters {

void RegisterTypes(Platform::Assets::TypeRegistry& registry) {
    registry.Add<HumanoidBody>();
}

} // namespace Ketch::Characters
