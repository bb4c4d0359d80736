#include "game/app/MWorld.h"

#include "game/app/AppParameters.h"

#include "framework/core/managers/Managers.h"
#include "framework/core/operations/Operations.h"
#include "framework/modules/pool/MPool.h"
#include "game/app/LevelChoice.h"
#include "game/app/MCamera.h"
#include "game/app/MConfig.h"
#include "game/app/MData.h"
#include "game/player/PoolWarmup.h"
#include "platform/assets/ObjectTemplate.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/StaticMeshMerge.h"
#include "platform/tasks/Awaitables.h"

namespace Ketch::AppManagers {

using namespace Platform;
using Loomwork::Core::ManagersCore::Managers;
using Loomwork::Core::OperationsCore::Operations;

Tasks::Task<> MWorld::ManagerInitialization() {
    LevelLoaded.SetValue(false);
    _data = co_await Managers::ResolveAsync<MData>();
    _config = co_await Managers::ResolveAsync<MConfig>();
    _currentLevelAnalyticsData = {};
}

const Assets::ObjectTemplate* MWorld::GetLevel(int levelIndex, LevelAnalyticsData& analytics) const {
    const Configs::LevelsConfig* levels = _config ? _config->Levels() : nullptr;
    if (!levels) throw std::out_of_range("no levels configuration");
    int p = ChooseLevelPosition(*levels, levelIndex, analytics);
    return levels->Levels[size_t(p)].Get();
}

namespace {
// The level's "Geometry" children are its fixed floors, ramps and walls; anything under a rigid
// body may move, so it stays a renderer of its own.
void MergeLevelGeometry(SceneObject& level) {
    for (Transform* child : level.GetTransform().Children()) {
        if (child->Object().Name() != "Geometry") continue;
        auto counts = Render::MergeStaticMeshes(child->Object(), [](const Render::MeshRenderer& r) {
            for (const Transform* t = &r.GetTransform(); t; t = t->Parent())
                if (t->Object().GetComponent<Physics::RigidBody>()) return false;
            return true;
        });
        Trace::Write(
            {{"type", "render"}, {"event", "merged"}, {"parts", counts.Parts}, {"meshes", counts.Meshes}});
    }
}
} // namespace

Tasks::Task<> MWorld::UnloadLevel() {
    LevelLoaded.SetValue(false);
    CurrentLevel.SetValue(nullptr);
    Engine& engine = Object().GetEngine();
    if (auto* level = _currentLevel.Get()) engine.Destroy(*level);
    if (auto* player = _player.Get()) engine.Destroy(*player);
    _currentLevel.Reset();
    _player.Reset();
    if (Player.Value()) Player.SetValue(nullptr);
    co_return;
}

Tasks::Task<> MWorld::LoadLevel() {
    co_await UnloadLevel();
    LevelReloading.OnNext();
    _currentLevelAnalyticsData = {};
    const int levelNumber = _data ? _data->Level.Value() : 0;
    const Assets::ObjectTemplate* level = GetLevel(levelNumber, _currentLevelAnalyticsData);
    if (!AppParameters::StartLevel.empty()) {
        const Assets::ObjectTemplate* named = _config->Levels()->FindLevel(AppParameters::StartLevel);
        if (!named) throw std::out_of_range("no level named '" + AppParameters::StartLevel + "'");
        level = named;
        _currentLevelAnalyticsData.LevelName = AppParameters::StartLevel;
    }
    if (!level) throw std::out_of_range("the chosen level has no template");
    Engine& engine = Object().GetEngine();
    const Vec3 spawn = _config->Levels()->LevelSpawnPosition;
    SceneObject& instance = level->Instantiate(engine, spawn, kIdentityRotation);
    _currentLevel = Ref<SceneObject>(instance);
    MergeLevelGeometry(instance);
    auto* data = instance.GetComponent<LevelData>();
    CurrentLevel.SetValue(data);
    Trace::Write({{"type", "level"},
                  {"event", "loaded"},
                  {"index", levelNumber},
                  {"number", _currentLevelAnalyticsData.LevelNumber},
                  {"name", _currentLevelAnalyticsData.LevelName}});
    // The player's character, when there is one to make and a place to put it.
    const Configs::CoreConfig* core = _config->Core();
    if (core && core->PlayerTemplate && data && data->PlayerSpawnPoint) {
        SceneObject& player = core->PlayerTemplate->Instantiate(engine, nullptr);
        player.GetTransform().SetPosition(data->PlayerSpawnPoint->GetTransform().Position());
        _player = Ref<SceneObject>(player);
        Player.SetValue(player.GetComponent<Components::CPlayer>());
    }
    // Taken and given back around the level-loaded operation, which lasts two frames.
    Components::PoolWarmup warmup;
    warmup.AddCharacters(instance);
    if (SceneObject* p = _player.Get()) warmup.AddCharacters(*p);
    WarmingPools.OnNext(&warmup);
    auto* pool = Managers::Resolve<Loomwork::Modules::Pool::MPool>();
    if (pool) warmup.Spawn(*pool);
    co_await Operations::Run<OnLevelLoadedOperation>();
    warmup.Return();
    LevelLoaded.SetValue(true);
}

Tasks::Task<> OnLevelLoadedOperation::Run() {
    MWorld* world = co_await Managers::ResolveAsync<MWorld>();
    co_await Tasks::NextFrame();
    co_await Tasks::NextFrame();
    Components::CPlayer* player = world ? world->Player.Value() : nullptr;
    if (!player) co_return; // nothing to follow
    // Taken now rather than awaited: a scene without a camera rig must not hold the load up.
    MCamera* camera = Managers::Resolve<MCamera>();
    if (!camera) {
        Log::Warning("[OnLevelLoadedOperation]: no camera manager; the view does not follow the player");
        co_return;
    }
    if (auto* entity = player->GetComponent<Loomwork::Core::ECS::Entity>()) camera->StartFollow(*entity);
}

} // namespace Ketch::AppManagers
