#pragma once
// The enemy bots' brain and legs. ESBotBehavior runs each bot's state machine (patrol, notice,
// chase, shoot); ESBotMovement walks the bot's navigation agent to the wanted point and reports
// arrival; ESDistanceToPlayer keeps every asking entity's squared distance to the player;
// ESOptimization switches a far bot's agent, targeting and ragdoll off and a near one's on again.
// ESEnemyDeath is what an enemy's death does to its brain and view, and lets a far dead body rest.

#include "framework/core/ecs/OnEntitySystem.h"
#include "framework/core/ecs/System.h"
#include "game/opponents/CBot.h"
#include "game/opponents/CEnemy.h"
#include "game/player/CBulletShooter.h"
#include "game/player/CHealth.h"
#include "game/player/CPlayer.h"
#include "game/player/CTarget.h"

#include <memory>
#include <vector>

namespace Ketch::AppManagers {
class MWorld;
}

namespace Ketch::Systems {

using Loomwork::Core::ECS::OnEntitiesWithComponents;
using Loomwork::Core::ECS::OnEntitySystem;
using Loomwork::Core::ECS::System;

class ESBotBehavior
    : public System<ESBotBehavior, OnEntitySystem,
                    OnEntitiesWithComponents<Components::CBot, Components::CTargeting,
                                             Components::CDistanceToPlayer, Components::CBulletShooter>> {
public:
    static void Describe(Platform::Assets::Fields<ESBotBehavior>&) {}

protected:
    Platform::Tasks::Task<> OnSystemEnable() override;
    void OnSystemDisable() override {}
    void OnEntityRegistered(Loomwork::Core::ECS::Entity& entity) override;
    void OnEntityUnregistered(Loomwork::Core::ECS::Entity&) override {}

private:
    struct Bot;
    void Bind(const std::shared_ptr<Bot>& b, Components::BehaviorState state);
    void BindPatrolState(Bot& b);
    void BindAgroStartState(Bot& b);
    void BindChaseState(Bot& b);
    void BindShootState(Bot& b);
    /// The bound state's per-frame watches.
    void Watch(Bot& b);
    void FacePlayer(Bot& b) const;
    bool PlayerFollowable() const;

    AppManagers::MWorld* _world = nullptr;
    Platform::Ref<Platform::SceneObject> _playerT;
    Platform::Ref<Components::CPlayer> _player;
};

class ESBotMovement
    : public System<ESBotMovement, OnEntitySystem, OnEntitiesWithComponents<Components::CBot>> {
public:
    static void Describe(Platform::Assets::Fields<ESBotMovement>&) {}

protected:
    Platform::Tasks::Task<> OnSystemEnable() override { co_return; }
    void OnSystemDisable() override {}
    void OnEntityRegistered(Loomwork::Core::ECS::Entity& entity) override;
    void OnEntityUnregistered(Loomwork::Core::ECS::Entity& entity) override;
};

class ESDistanceToPlayer : public System<ESDistanceToPlayer, OnEntitySystem,
                                         OnEntitiesWithComponents<Components::CDistanceToPlayer>> {
public:
    static void Describe(Platform::Assets::Fields<ESDistanceToPlayer>&) {}

protected:
    Platform::Tasks::Task<> OnSystemEnable() override;
    void OnSystemDisable() override {}
    /// Before the frame's watches, so every one of them reads this frame's distance.
    void OnSystemUpdate() override;
    void OnEntityRegistered(Loomwork::Core::ECS::Entity&) override {}
    void OnEntityUnregistered(Loomwork::Core::ECS::Entity&) override {}

private:
    AppManagers::MWorld* _world = nullptr;
    Platform::Ref<Platform::SceneObject> _playerT;
};

class ESOptimization
    : public System<ESOptimization, OnEntitySystem,
                    OnEntitiesWithComponents<Components::CDistanceToPlayer, Components::COptimization>> {
public:
    static void Describe(Platform::Assets::Fields<ESOptimization>&) {}

protected:
    Platform::Tasks::Task<> OnSystemEnable() override { co_return; }
    void OnSystemDisable() override {}
    void OnEntityRegistered(Loomwork::Core::ECS::Entity& entity) override;
    void OnEntityUnregistered(Loomwork::Core::ECS::Entity&) override {}
};

class ESEnemyDeath : public System<ESEnemyDeath, OnEntitySystem,
                                   OnEntitiesWithComponents<Components::CEnemy, Components::CHealth>> {
public:
    static void Describe(Platform::Assets::Fields<ESEnemyDeath>&) {}

protected:
    Platform::Tasks::Task<> OnSystemEnable() override { co_return; }
    void OnEntityRegistered(Loomwork::Core::ECS::Entity& entity) override;
};

} // namespace Ketch::Systems
