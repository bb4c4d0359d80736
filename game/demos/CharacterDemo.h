#pragma once
// "CharacterDemo": the humanoid on a small lit stage, built in code. The player character idles,
// runs (at the standard run speed, so its feet keep their ground), runs aiming, takes hits, dances
// its three dances, holds the shot-jump pose in a hop, is disappointed, and is finally thrown back
// as a ragdoll by a shot; two enemies idle behind the start. Used by `ketch --scene CharacterDemo`.

#include "platform/core/Engine.h"

namespace Ketch::Demos {

using Platform::Engine;

inline constexpr const char* kCharacterDemoScene = "CharacterDemo";

/// Registers the scene with the engine.
void RegisterCharacterDemo(Engine& engine);
/// Builds it into the current scene (the scene builder). Takes the clips from the engine's content
/// library when it has one, else makes them in code.
bool BuildCharacterDemo(Engine& engine);

} // namespace Ketch::Demos
