#pragma once
// The application layer's behaviour types, for content.

#include "platform/assets/TypeRegistry.h"

namespace Ketch::AppManagers {

void RegisterTypes(Platform::Assets::TypeRegistry& registry);

} // namespace Ketch::AppManagers
