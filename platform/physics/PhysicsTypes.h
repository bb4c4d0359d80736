#pragma once
// The physics module's content types: rigid bodies and the box, sphere and capsule colliders.
// A collider without a body on its object or above it is static (level geometry).

namespace Platform::Assets {
class TypeRegistry;
}

namespace Platform::Physics {

void RegisterTypes(Assets::TypeRegistry& registry);

} // namespace Platform::Physics
