#pragma once
// The render module's content types: the components a scene or object template may carry.

namespace Platform::Assets {
class TypeRegistry;
}

namespace Platform::Render {

void RegisterTypes(Assets::TypeRegistry& registry);

} // namespace Platform::Render
