#include "game/player/CombatWiring.h"

#include "game/characters/HumanoidBody.h"
#include "platform/core/SceneObject.h"

namespace Ketch::Components {

const Characters::HumanoidCharacter* HumanoidOf(Platform::SceneObject& object) {
    auto* body = object.GetComponent<Characters::HumanoidBody>();
    if (!body) return nullptr;
    const auto& character = body->Build();
    return character.Root ? &character : nullptr;
}

} // namespace Ketch::Components
