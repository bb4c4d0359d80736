#pragma once
// Health and death. ESHealth turns damage and heal orders into health; ESHealthBar shows the bar
// while health is neither full nor empty; ESDeath runs the death sequence on the first Died;
// ESRagdoll switches the body between animation and ragdoll, throws it and lets the guns fly.
// ESBulletsHit forwards bullet hits to damage. The player-only steps test for CPlayer.

#include "framework/core/ecs/OnEntitySystem.h"
#include "framework/core/ecs/System.h"
#include "game/player/CBullet.h"
#include "game/player/CHealth.h"

namespace Ketch::Systems {

using Loomwork::Core::ECS::OnEntitiesWithComponents;
using Loomwork::Core::ECS::OnEntitySystem;
using Loomwork::Core::ECS::System;

class ESBulletsHit
    : public System<ESBulletsHit, OnEntitySystem,
                    OnEntitiesWithComponents<Components::CBulletHitTarget, Components::CHealth>> {
public:
    static void Describe(Platform::Assets::Fields<ESBulletsHit>&) {}

protected:
    Platform::Tasks::Task<> OnSystemEnable() override { co_return; }
    void OnEntityRegistered(Loomwork::Core::ECS::Entity& entity) override;
};

class ESHealth : public System<ESHealth, OnEntitySystem, OnEntitiesWithComponents<Components::CHealth>> {
public:
    static void Describe(Platform::Assets::Fields<ESHealth>&) {}

protected:
    Platform::Tasks::Task<> OnSystemEnable() override { co_return; }
    void OnEntityRegistered(Loomwork::Core::ECS::Entity& entity) override;
};

class ESHealthBar
    : public System<ESHealthBar, OnEntitySystem, OnEntitiesWithComponents<Components::CHealth>> {
public:
    static void Describe(Platform::Assets::Fields<ESHealthBar>&) {}

protected:
    Platform::Tasks::Task<> OnSystemEnable() override { co_return; }
    void OnEntityRegistered(Loomwork::Core::ECS::Entity& entity) override;
};

class ESDeath : public System<ESDeath, OnEntitySystem,
                              OnEntitiesWithComponents<Components::CHealth, Components::CRagdoll>> {
public:
    /// The player's fall plays at this time scale.
    static constexpr float kSlowMotionScale = 0.4f;
    /// Game seconds from the impulse to the end of the sequence.
    static constexpr float kLoseDelay = 1.0f;

    static void Describe(Platform::Assets::Fields<ESDeath>&) {}

protected:
    Platform::Tasks::Task<> OnSystemEnable() override { co_return; }
    void OnEntityRegistered(Loomwork::Core::ECS::Entity& entity) override;
    void OnEntityUnregistered(Loomwork::Core::ECS::Entity& entity) override;
    void OnSystemUpdate() override;

private:
    void Die(Loomwork::Core::ECS::Entity& entity);
    void EndSlowMotion();

    /// The player whose fall slowed the game, until the sequence ends or is cut short.
    const Loomwork::Core::ECS::Entity* _slowedBy = nullptr;
};

class ESRagdoll : public System<ESRagdoll, OnEntitySystem, OnEntitiesWithComponents<Components::CRagdoll>> {
public:
    static void Describe(Platform::Assets::Fields<ESRagdoll>&) {}

protected:
    Platform::Tasks::Task<> OnSystemEnable() override { co_return; }
    void OnEntityRegistered(Loomwork::Core::ECS::Entity& entity) override;
    void OnSystemUpdate() override;

private:
    void DispatchGuns(Components::CRagdoll& ragdoll);
};

} // namespace Ketch::Systems
