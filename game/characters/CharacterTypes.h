#pragma once
// Registers the content types of the game's humanoid character.

#include "platform/assets/TypeRegistry.h"

namespace Ketch::Characters {

void RegisterTypes(Platform::Assets::TypeRegistry& registry);

} // namespace Ketch::Characters
