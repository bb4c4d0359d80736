#include "game/player/CombatWiring.h"

#include "platform/animation/HumanoidBody.h"
#include "platform/core/SceneObject.h"

namespace Ketch::Components {

const Platform::Animation::HumanoidCharacter* HumanoidOf(Platform::SceneObject& object) {
    auto* body = object.GetComponent<Platform::Animation::HumanoidBody>();
    if (!body) return nullptr;
    const auto& character = body->Build();
    return character.Root ? &character : nullptr;
}

} // namespace Ketch::Components
