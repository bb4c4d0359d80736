#pragma once
// A humanoid character from content: on creation it builds the skeleton, guns, rigs, animator and
// (optionally) ragdoll of HumanoidBuilder on a child "Model" of its object, dressed in the team's
// colours. The object itself keeps what content put on it (the character's rigid body, capsule
// and gameplay components); Character() hands the built parts to gameplay code.

#include "game/characters/HumanoidBuilder.h"
#include "platform/animation/AnimatorControllerAsset.h"
#include "platform/assets/References.h"
#include "platform/core/Behaviour.h"

namespace Ketch::Characters {

// The character is built from the engine's animation parts; its code names them unqualified.
using namespace Platform;
using namespace Platform::Animation;

enum class HumanoidTeam : uint8_t { Player, Enemy };

class HumanoidBody final : public Behaviour {
public:
    HumanoidTeam Team = HumanoidTeam::Player;
    Assets::AssetRef<AnimatorControllerAsset> Controller;
    bool Ragdoll = true;
    /// Meshes on the bones (off: bare bones, for tools that need no look).
    bool Dressed = true;

    static void Describe(Assets::Fields<HumanoidBody>& f);

    /// What was built; empty parts before creation.
    const HumanoidCharacter& Character() const { return _character; }
    /// Builds now when creation has not yet done so (components beside it that wire themselves to
    /// the body at their own creation cannot rely on the order of creation); idempotent.
    const HumanoidCharacter& Build() {
        OnCreate();
        return _character;
    }

    void OnCreate() override;

private:
    HumanoidCharacter _character;
};

} // namespace Ketch::Characters
