#pragma once
// The animation module's content types: clips and animator controllers (config assets), and the
// animator, rig, rig builder and multi-aim constraint components.

namespace Platform::Assets {
class TypeRegistry;
}

namespace Platform::Animation {

void RegisterTypes(Assets::TypeRegistry& registry);

} // namespace Platform::Animation
