#pragma once
// Content registration of the UI: the canvas components of the platform (which carry no field
// descriptions of their own) and the framework's UI entities, animations, transitions, manager
// and configuration.

namespace Platform::Assets {
class TypeRegistry;
}

namespace Loomwork::Core::UI {

void RegisterTypes(Platform::Assets::TypeRegistry& registry);

} // namespace Loomwork::Core::UI
