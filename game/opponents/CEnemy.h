#pragma once
// CEnemy marks an enemy and whether it is dead; CDistanceToPlayer keeps the squared distance to the
// player (ESDistanceToPlayer); COptimization names the distances at which a far bot's agent,
// targeting and ragdoll are switched off and on (ESOptimization).

#include "framework/core/ecs/EntityComponent.h"
#include "platform/assets/Fields.h"
#include "platform/rx/Subject.h"

#include <limits>

namespace Ketch::Components {

class CEnemy : public Loomwork::Core::ECS::EntityComponent<CEnemy> {
public:
    bool IsDead = false;

    static void Describe(Platform::Assets::Fields<CEnemy>&) {}

protected:
    void OnComponentCreation() override;
    void OnComponentEnable() override { IsDead = false; }
};

class CDistanceToPlayer : public Loomwork::Core::ECS::EntityComponent<CDistanceToPlayer> {
public:
    /// Far beyond everything: every nearness test fails, every distance test passes.
    static constexpr float kFar = std::numeric_limits<float>::max();

    float DistanceToPlayerSqr = kFar;

    static void Describe(Platform::Assets::Fields<CDistanceToPlayer>&) {}

protected:
    void OnComponentEnable() override { DistanceToPlayerSqr = kFar; }
};

class COptimization : public Loomwork::Core::ECS::EntityComponent<COptimization> {
public:
    float NavMeshAgentDisableDistance = 0.0f; // m, at or beyond: agent off
    float TargetingDisableDistance = 0.0f;    // m, at or beyond: targeting off
    float RagdollDisableDistance = 0.0f;      // m, at or beyond: ragdoll bodies static
    float RagdollEnableDistance = 0.0f;       // m, at or within: ragdoll bodies dynamic
    Platform::Rx::Subject<> DisableRagdoll;
    Platform::Rx::Subject<> EnableRagdoll;

    static void Describe(Platform::Assets::Fields<COptimization>& f) {
        f.Field("NavMeshAgentDisableDistance", &COptimization::NavMeshAgentDisableDistance)
            .Field("TargetingDisableDistance", &COptimization::TargetingDisableDistance)
            .Field("RagdollDisableDistance", &COptimization::RagdollDisableDistance)
            .Field("RagdollEnableDistance", &COptimization::RagdollEnableDistance);
    }
};

} // namespace Ketch::Components
