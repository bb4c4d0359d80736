#pragma once
// The camera rig's content types: virtual cameras, the brain, target groups and shake sources.

namespace Platform::Assets {
class TypeRegistry;
}

namespace Platform::Camera {

void RegisterTypes(Assets::TypeRegistry& registry);

} // namespace Platform::Camera
