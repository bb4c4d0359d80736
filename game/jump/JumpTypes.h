#pragma once
// Registers the content types of the shot jump.

#include "platform/assets/TypeRegistry.h"

namespace Ketch::Jump {

void RegisterTypes(Platform::Assets::TypeRegistry& registry);

} // namespace Ketch::Jump
