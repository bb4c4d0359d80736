#pragma once
// Registers the framework modules' content types (managers and pool helpers).

#include "platform/assets/TypeRegistry.h"

namespace Loomwork::Modules {

void RegisterTypes(Platform::Assets::TypeRegistry& registry);

} // namespace Loomwork::Modules
