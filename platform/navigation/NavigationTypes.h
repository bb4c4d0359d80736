#pragma once
// The navigation module's content types.

namespace Platform::Assets {
class TypeRegistry;
}

namespace Platform::Navigation {

void RegisterTypes(Assets::TypeRegistry& registry);

} // namespace Platform::Navigation
