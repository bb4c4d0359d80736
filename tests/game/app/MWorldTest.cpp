/*
 * Loads the World fixture scene with its two test levels and drives the world manager through
 * loading, unloading and level lookup, then through the app's start-up. The level number comes
 * from the saved-data manager, so a test sets it there before it asks for a load. A load is a task
 * that needs frames to finish, while an unload is done by the time the call returns. Failures show
 * up as a faulted task for a load and as an exception for a direct lookup.
 */
#include "game/app/MWorld.h"
#include "framework/core/managers/Managers.h"
#include "framework/core/operations/Operations.h"
#include "game/app/AppCore.h"
#include "game/app/AppParameters.h"
#include "game/app/MData.h"
#include "platform/storage/IPrefsBackend.h"
#include "platform/storage/PrefsStore.h"
#include "tests/game/app/GameContent.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

using namespace Platform;
using namespace Ketch::AppManagers;
using Loomwork::Core::ManagersCore::Managers;
using Platform::Testing::TestRuntime;

namespace {

// Tests must check `world` before using it, since a constructor can only record a failed scene
// load with EXPECT and not stop the test. Members are destroyed in reverse order: content, then
// the runtime, then the store the engine points to.
struct WorldFixture {
    Storage::PrefsStore prefs{std::make_unique<Storage::MemoryPrefsBackend>()};
    TestRuntime rt;
    std::unique_ptr<Ketch::Testing::GameContent> content;
    MWorld* world = nullptr;
    WorldFixture() {
        // The store is in place before the scene loads, because the scene's managers read from it.
        rt.GetEngine().SetService(&prefs);
        content = std::make_unique<Ketch::Testing::GameContent>(
            rt.GetEngine(), std::filesystem::path(KETCH_SOURCE_DIR) / "tests/game/app/fixtures/world");
        EXPECT_TRUE(rt.GetEngine().LoadSceneNow("World")) << rt.LogText();
        rt.Step(2);
        world = Managers::Resolve<MWorld>();
    }
};

TEST(MWorldTest, LoadPlacesTheLevelForTheSavedNumberWithThePlayerAtItsSpawnPoint) {
    WorldFixture f;
    ASSERT_NE(f.world, nullptr) << f.rt.LogText();
    Managers::Resolve<MData>()->Level.SetValue(3); // two levels, LoopAll: position 1, loop 1
    int reloads = 0;
    f.world->LevelReloading.Subscribe([&] { ++reloads; });
    auto load = f.world->LoadLevel();
    EXPECT_FALSE(f.world->LevelLoaded.Value()); // the level-loaded operation waits two frames
    // One frame more than the two the operation waits.
    f.rt.Step(3);
    ASSERT_TRUE(load.IsCompleted());
    EXPECT_FALSE(load.IsFaulted());
    EXPECT_TRUE(f.world->LevelLoaded.Value());
    // The reloading stream fires for a first load too, once per load.
    EXPECT_EQ(reloads, 1);
    LevelData* level = f.world->CurrentLevel.Value();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->Object().Name(), "LevelB");
    // The number counts from one: 3 % 2 gives position 1, reported as 2, and 3 / 2 gives loop 1.
    EXPECT_EQ(f.world->CurrentLevelAnalyticsData().LevelNumber, 2);
    EXPECT_EQ(f.world->CurrentLevelAnalyticsData().LevelLoop, 1);
    auto* player = f.world->Player.Value();
    ASSERT_NE(player, nullptr);
    EXPECT_NEAR(glm::distance(player->GetTransform().Position(), Vec3(2, 0, 103)), 0.0f, 1e-4f);

    // Taken before the unload, because these references turn false once their object is destroyed,
    // whereas `level` and `player` must not be used after it.
    Ref<SceneObject> levelObject(level->Object()), playerObject(player->Object());
    auto unload = f.world->UnloadLevel();
    EXPECT_TRUE(unload.IsCompleted());
    EXPECT_FALSE(levelObject);
    EXPECT_FALSE(playerObject);
    EXPECT_EQ(f.world->CurrentLevel.Value(), nullptr);
    EXPECT_EQ(f.world->Player.Value(), nullptr);
    EXPECT_FALSE(f.world->LevelLoaded.Value());
}

TEST(MWorldTest, GetLevelWithoutADescriptionLeavesTheCurrentOneAlone) {
    WorldFixture f;
    ASSERT_NE(f.world, nullptr) << f.rt.LogText();
    // A copy, so that the comparison below is with the state before either lookup.
    const LevelAnalyticsData before = f.world->CurrentLevelAnalyticsData();
    const auto* level = f.world->GetLevel(3); // LoopAll over two: position 1
    ASSERT_NE(level, nullptr);
    LevelAnalyticsData filled;
    // This overload writes the description into the caller's struct and finds the same level.
    EXPECT_EQ(f.world->GetLevel(3, filled), level);
    EXPECT_EQ(filled.LevelNumber, 2);
    EXPECT_EQ(f.world->CurrentLevelAnalyticsData().LevelName, before.LevelName);
    EXPECT_EQ(f.world->CurrentLevelAnalyticsData().LevelNumber, before.LevelNumber);
    EXPECT_THROW(f.world->GetLevel(-1), std::out_of_range);
}

TEST(MWorldTest, ANegativeLevelNumberFailsTheLoad) {
    WorldFixture f;
    ASSERT_NE(f.world, nullptr);
    Managers::Resolve<MData>()->Level.SetValue(-1);
    auto load = f.world->LoadLevel();
    f.rt.Step();
    // The exception of the lookup ends up in the task, so the caller sees a fault and the log one
    // error.
    EXPECT_TRUE(load.IsFaulted());
    EXPECT_EQ(f.rt.Errors("level index is less than 0!"), 1u);
    EXPECT_FALSE(f.world->LevelLoaded.Value());
}

TEST(MWorldTest, WithLoadLevelInMenuTheAppIsInitializedOnlyOnceTheLevelHasLoaded) {
    for (bool inMenu : {false, true}) {
        WorldFixture f;
        ASSERT_NE(f.world, nullptr);
        // A static setting that outlives the fixture, which is why the end of the loop body sets
        // it back.
        AppParameters::LoadLevelInMenu = inMenu;
        auto& app = f.rt.Create("App");
        {
            Engine::BuildScope scope(f.rt.GetEngine());
            app.AddComponent<AppCore>();
            app.AddComponent<PreloadOperation>();
            app.AddComponent<Loomwork::Core::OperationsCore::Operations>();
        }
        bool levelWhenInitialized = false;
        // Records the level flag at the very moment the app reports itself initialised; reading it
        // after the steps would not show the order of the two.
        AppCore::AppInitialized().Subscribe([&](bool on) {
            if (on) levelWhenInitialized = f.world->LevelLoaded.Value();
        });
        f.rt.Step(10);
        EXPECT_TRUE(AppCore::AppInitialized().Value()) << inMenu;
        EXPECT_EQ(levelWhenInitialized, inMenu);
        // Without the setting, start-up loads no level at all.
        EXPECT_EQ(f.world->CurrentLevel.Value() != nullptr, inMenu);
        AppParameters::LoadLevelInMenu = false;
    }
}

} // namespace
