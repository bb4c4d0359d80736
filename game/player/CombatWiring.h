#pragma once
// The humanoid body builds its bones, guns and ragdoll in code when it is created, after content
// has read the references of the components beside it; so the combat components take what they
// leave unset from the body here, at their own creation.

namespace Platform {
class SceneObject;
}
namespace Ketch::Characters {
struct HumanoidCharacter;
}

namespace Ketch::Components {

/// The humanoid built on `object` (built now if need be), or null when it has no humanoid body.
const Characters::HumanoidCharacter* HumanoidOf(Platform::SceneObject& object);

} // namespace Ketch::Components
