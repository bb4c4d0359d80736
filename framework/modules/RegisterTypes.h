#pragma once
// Registers the framework modules' content types (managers and pool helpers) and the framework
// core's behaviours that scenes place.

#include "platform/assets/TypeRegistry.h"

namespace Loomwork::Modules {

void RegisterTypes(Platform::Assets::TypeRegistry& registry);

} // namespace Loomwork::Modules
