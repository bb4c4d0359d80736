#pragma once
// Points an armed humanoid at its current target: the upper body turns towards it (yaw only), the
// arm aim and head aim rigs blend in, and a character that does not run (TurnBody) turns on the
// spot to face it. ESCombatAim does it after the animation, every frame.

#include "framework/core/ecs/EntityComponent.h"
#include "platform/assets/Fields.h"

namespace Ketch::Components {

class CCombatAim : public Loomwork::Core::ECS::EntityComponent<CCombatAim> {
public:
    /// Turn the whole character to face the target (for those that stand while they shoot).
    bool TurnBody = false;
    float TurnSpeed = 360.0f;      // degrees per s
    float AimBlendTime = 0.15f;    // s for the rigs to blend in or out
    float MaxUpperBodyYaw = 80.0f; // degrees the upper body may turn from the hips

    static void Describe(Platform::Assets::Fields<CCombatAim>& f) {
        f.Field("TurnBody", &CCombatAim::TurnBody)
            .Field("TurnSpeed", &CCombatAim::TurnSpeed)
            .Field("AimBlendTime", &CCombatAim::AimBlendTime)
            .Field("MaxUpperBodyYaw", &CCombatAim::MaxUpperBodyYaw);
    }
};

} // namespace Ketch::Components
