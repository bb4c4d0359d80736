#pragma once
// "UIDemo": the UI canvas on its own and over the 3D demo: text, a radial fill, a rounded button
// that counts clicks, and a world-space bar over the character.

#include "platform/core/Engine.h"

namespace Ketch::Demos {

inline constexpr const char* kUIDemoScene = "UIDemo";
void RegisterUIDemo(Platform::Engine& engine);

} // namespace Ketch::Demos
