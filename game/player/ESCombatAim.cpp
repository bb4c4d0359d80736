#include "game/player/ESCombatAim.h"

#include "game/characters/HumanoidBuilder.h"
#include "game/characters/HumanoidSkeleton.h"
#include "game/player/CombatWiring.h"
#include "platform/animation/Rig.h"
#include "platform/core/Engine.h"
#include "platform/math/MathFunctions.h"

#include <algorithm>
#include <cmath>

namespace Ketch::Systems {

using namespace Platform;
using Components::CCombatAim;
using Components::CTargeting;
using Loomwork::Core::ECS::Entity;
using S = Characters::HumanoidSkeleton;

namespace {
Vec3 Flat(Vec3 v) {
    v.y = 0.0f;
    return v;
}

void Blend(Animation::Rig* rig, float goal, float step) {
    if (rig)
        rig->Weight =
            goal > rig->Weight ? std::min(goal, rig->Weight + step) : std::max(goal, rig->Weight - step);
}
} // namespace

void ESCombatAim::OnSystemLateUpdate() {
    const float dt = Engine::Current().GetTime().DeltaTime();
    for (Entity* entity : AffectedEntities()) {
        auto* aim = entity->EComponent<CCombatAim>();
        auto* targeting = entity->EComponent<CTargeting>();
        const auto* humanoid = aim ? Components::HumanoidOf(entity->Object()) : nullptr;
        if (!humanoid || !targeting) continue;
        Components::CTarget* target = targeting->CurrentTarget.Value().Get();
        const float step = aim->AimBlendTime > 0.0f ? dt / aim->AimBlendTime : 1.0f;
        Blend(humanoid->AimRig, target ? 1.0f : 0.0f, step);
        Blend(humanoid->HeadAimRig, target ? 1.0f : 0.0f, step);
        Transform* upper = humanoid->Bone(S::kUpperBody);
        Transform* hips = humanoid->Bone(S::kHips);
        if (!target || !upper || !hips) {
            if (upper)
                upper->SetLocalRotation(
                    glm::slerp(upper->LocalRotation(), kIdentityRotation, std::min(1.0f, step)));
            continue;
        }
        const Vec3 at = target->GetTransform().Position();
        Transform& self = aim->GetTransform();
        const Vec3 toTarget = Flat(at - self.Position());
        if (glm::length(toTarget) < Math::kEpsilon) continue;
        if (aim->TurnBody) {
            const float angle = Math::SignedAngle(Flat(self.Forward()), toTarget, kUp);
            const float turn = std::clamp(angle, -aim->TurnSpeed * dt, aim->TurnSpeed * dt);
            self.SetRotation(glm::angleAxis(turn * Math::kDegToRad, kUp) * self.Rotation());
        }
        const float yaw = std::clamp(Math::SignedAngle(Flat(hips->Forward()), toTarget, kUp),
                                     -aim->MaxUpperBodyYaw, aim->MaxUpperBodyYaw);
        const Quat goal = glm::angleAxis(yaw * Math::kDegToRad, kUp);
        upper->SetLocalRotation(glm::slerp(upper->LocalRotation(), goal, std::min(1.0f, step)));
        if (humanoid->HeadAimTarget) humanoid->HeadAimTarget->SetPosition(at + Vec3(0.0f, 1.5f, 0.0f));
    }
}

void ESCombatAim::OnEntityUnregistered(Entity& entity) {
    if (const auto* humanoid = Components::HumanoidOf(entity.Object())) {
        for (Animation::Rig* rig : {humanoid->AimRig, humanoid->HeadAimRig})
            if (rig) rig->Weight = 0.0f;
        if (Transform* upper = humanoid->Bone(S::kUpperBody)) upper->SetLocalRotation(kIdentityRotation);
    }
}

} // namespace Ketch::Systems
