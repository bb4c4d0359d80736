#pragma once
// Registers the player gameplay's content types.

#include "platform/assets/TypeRegistry.h"

namespace Ketch::Components {

void RegisterTypes(Platform::Assets::TypeRegistry& registry);

} // namespace Ketch::Components
