#pragma once
// Content registration of the game's windows and panels.

namespace Platform::Assets {
class TypeRegistry;
}

namespace Ketch::UI {

void RegisterTypes(Platform::Assets::TypeRegistry& registry);

} // namespace Ketch::UI
