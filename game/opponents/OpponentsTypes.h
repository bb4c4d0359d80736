#pragma once
// Registers the content types of the enemies and the level objects.

#include "platform/assets/TypeRegistry.h"

namespace Ketch::Opponents {

void RegisterTypes(Platform::Assets::TypeRegistry& registry);

} // namespace Ketch::Opponents
