#pragma once
// Bots' brains in a headless runtime: the four bot systems, a world manager that knows the player
// (registered by hand), and bots made here from plain objects. Targeting is set by hand: no scan
// runs, so a case says whether the bot sees the player.

#include "framework/core/managers/Managers.h"
#include "game/app/MWorld.h"
#include "game/opponents/CBot.h"
#include "game/opponents/CEnemy.h"
#include "game/opponents/ESBots.h"
#include "game/player/CBulletShooter.h"
#include "game/player/CHealth.h"
#include "game/player/CPlayer.h"
#include "game/player/CTarget.h"
#include "tests/support/TestRuntime.h"

namespace Ketch::Testing {

struct BotScene {
    Platform::Testing::TestRuntime rt;
    AppManagers::MWorld* world = nullptr;
    Platform::SceneObject* player = nullptr;

    BotScene() {
        using namespace Platform;
        Engine& engine = rt.GetEngine();
        auto& worldObject = rt.Create("MWorld");
        worldObject.SetActive(false); // never initialises: there is no data or configuration here
        world = &worldObject.AddComponent<AppManagers::MWorld>();
        Loomwork::Core::ManagersCore::ManagersContainer::Instance()->RegisterManager<AppManagers::MWorld>(
            world);
        Engine::BuildScope scope(engine);
        SceneObject& systems = rt.Create("Systems");
        systems.AddComponent<Systems::ESDistanceToPlayer>();
        systems.AddComponent<Systems::ESBotBehavior>();
        systems.AddComponent<Systems::ESBotMovement>();
        systems.AddComponent<Systems::ESOptimization>();
        systems.AddComponent<Systems::ESEnemyDeath>();
    }

    /// The player's character at `at` (a target of group 0, with health).
    Platform::SceneObject& Player(const Platform::Vec3& at) {
        player = &rt.Create("Player");
        player->GetTransform().SetPosition(at);
        player->AddComponent<Components::CTarget>();
        player->AddComponent<Components::CHealth>();
        world->Player.SetValue(&player->AddComponent<Components::CPlayer>());
        return *player;
    }
    void MovePlayer(const Platform::Vec3& at) { player->GetTransform().SetPosition(at); }

    /// A bot standing at `at` with the given distances; without COptimization or a navigation agent
    /// unless asked.
    Components::CBot& Bot(const char* name, const Platform::Vec3& at, bool optimization = false,
                          bool agent = false) {
        using namespace Platform;
        SceneObject& o = rt.Create(name);
        o.GetTransform().SetPosition(at);
        if (agent) o.AddComponent<Navigation::NavAgent>();
        o.AddComponent<Components::CTargeting>();
        o.AddComponent<Components::CBulletShooter>();
        o.AddComponent<Components::CDistanceToPlayer>();
        o.AddComponent<Components::CEnemy>();
        if (optimization) {
            auto& opt = o.AddComponent<Components::COptimization>();
            opt.NavMeshAgentDisableDistance = 30.0f;
            opt.TargetingDisableDistance = 25.0f;
        }
        auto& bot = o.AddComponent<Components::CBot>();
        bot.AgroDist = 10.0f;
        bot.ShootDist = 5.0f;
        bot.ChaseEndDist = 15.0f;
        bot.AgroDelay = 0.5f;
        return bot;
    }
    static Components::CTargeting& Targeting(Components::CBot& bot) {
        return *bot.GetComponent<Components::CTargeting>();
    }
    /// The bot sees the player (or nothing).
    void Sees(Components::CBot& bot, bool sees) {
        Targeting(bot).CurrentTarget.SetValue(
            sees ? Platform::Ref<Components::CTarget>(player->GetComponent<Components::CTarget>())
                 : Platform::Ref<Components::CTarget>());
    }
    void Ready() { rt.Step(4); }
};

} // namespace Ketch::Testing
