#pragma once
// The presentation states of the player's character (ESPlayerView plays each one).

#include <cstdint>

namespace Ketch::Components {

enum class CharacterViewStates : int32_t {
    Showcase = 0, // idle in the main menu, before the first round
    Gameplay = 1,
    Dead = 2,
    Disappointed = 3,
    Dance = 4,
};

} // namespace Ketch::Components
