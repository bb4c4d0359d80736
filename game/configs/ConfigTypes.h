#pragma once
// The config asset types of the game, for content.

#include "platform/assets/TypeRegistry.h"

namespace Ketch::Configs {

void RegisterTypes(Platform::Assets::TypeRegistry& registry);

} // namespace Ketch::Configs
