#pragma once
// The animation module's content types: clips and animator controllers (config assets), and the
// animator, rig, rig builder, multi-aim constraint and ragdoll components.

namespace Platform::Assets {
class TypeRegistry;
}

namespace Platform::Animation {

void RegisterTypes(Assets::TypeRegistry& registry);

} // namespace Platform::Animation
