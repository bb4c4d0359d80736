#pragma once
// "RenderDemo": a small level built in code that shows what the renderer does — a lit floor and
// boxes, a blue capsule character with a blob shadow and two guns, red and gold props, fog into
// a gradient sky, a looping fountain of particles with a child sparkle system, and an orb with a
// trail circling the character. Used by `ketch --scene RenderDemo`, the render test and the
// benchmark's look checks.

#include "platform/core/Engine.h"

namespace Ketch::Demos {

using Platform::Engine;

inline constexpr const char* kRenderDemoScene = "RenderDemo";

/// Registers the scene with the engine.
void RegisterRenderDemo(Engine& engine);
/// Builds it into the current scene (the scene builder); sets the renderer's fog and sky when
/// the engine has a renderer.
bool BuildRenderDemo(Engine& engine);

} // namespace Ketch::Demos
