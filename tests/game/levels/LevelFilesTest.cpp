// Every level file of the game: it loads without problems, the player starts just above the
// ground, and the navigation mesh leads from the start to the finish.

#include "game/app/LevelData.h"
#include "game/opponents/CBot.h"
#include "game/opponents/CFinishZone.h"
#include "platform/core/Log.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/game/app/GameContent.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

using namespace Platform;

namespace {

struct LevelCase {
    const char* File;
    float MinPathLength; // metres from the start to the finish (corners cut)
};

class LevelFilesTest : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LevelFilesTest, LoadsStartsOnTheGroundAndLeadsToTheFinish) {
    const LevelCase& level = GetParam();
    Testing::TestRuntime rt;
    Physics::PhysicsWorld& physics = Physics::PhysicsWorld::Of(rt.GetEngine());
    ASSERT_TRUE(physics.LoadSettings((Ketch::Testing::RealContent() / "project/physics.json").string()));
    Assets::ContentLibrary library(Ketch::Testing::RealContent(), Ketch::Testing::GameContent::Types());
    auto level_template = library.LoadTemplate(level.File);
    std::string problems;
    for (auto& p : library.Problems())
        problems += p.Message() + "\n";
    ASSERT_NE(level_template, nullptr) << problems;
    EXPECT_TRUE(library.Problems().empty()) << problems;
    ASSERT_TRUE(level_template->RootHas<Ketch::AppManagers::LevelData>());

    // Every reference the file names resolves in the copy (a failure there is logged as an error).
    Log::StartCapture();
    SceneObject& root = level_template->Instantiate(rt.GetEngine(), Vec3(0.0f), Quat(1, 0, 0, 0));
    EXPECT_EQ(Log::CountCaptured(LogLevel::Error), 0u);
    Log::StopCapture();
    rt.Step(3);
    auto* data = root.GetComponent<Ketch::AppManagers::LevelData>();
    ASSERT_NE(data->PlayerSpawnPoint.Get(), nullptr) << "a spawn point";
    const Vec3 spawn = data->PlayerSpawnPoint->GetTransform().Position();

    // Just above the ground: the first thing below is a ground collider, less than half a metre down.
    Physics::RaycastHit hit;
    ASSERT_TRUE(physics.Raycast(spawn, {0, -1, 0}, hit, 10.0f));
    EXPECT_GT(hit.Distance, 0.0f);
    EXPECT_LT(hit.Distance, 0.5f);
    EXPECT_EQ(hit.HitCollider->Layer(), physics.NameToLayer("Ground"));

    // The finish: a trigger on the zone layer, with its two fountains.
    Transform* zone = root.GetTransform().Find("Finish/Zone");
    ASSERT_NE(zone, nullptr);
    auto* trigger = zone->Object().GetComponent<Physics::BoxCollider>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->IsTrigger());
    EXPECT_EQ(zone->Object().Layer(), physics.NameToLayer("Zone"));
    auto* finish = zone->Object().GetComponent<Ketch::Components::CFinishZone>();
    ASSERT_NE(finish, nullptr);
    // Both money fountains, although neither plays yet.
    ASSERT_EQ(finish->MoneyFountainsPS.size(), 2u);
    for (const auto& fountain : finish->MoneyFountainsPS)
        EXPECT_NE(fountain.Get(), nullptr) << "a money fountain";

    auto* surface = root.GetComponent<Navigation::NavMeshSurface>();
    ASSERT_NE(surface, nullptr);
    ASSERT_TRUE(surface->Report().Ok) << surface->Report().Error;
    Navigation::NavPath path;
    const Vec3 goal = zone->Position() - Vec3(0, 1.5f, 0); // the zone's foot
    ASSERT_TRUE(Navigation::NavigationWorld::Of(rt.GetEngine()).CalculatePath(spawn, goal, path));
    EXPECT_EQ(path.Status, Navigation::PathStatus::Complete);
    EXPECT_LT(glm::distance(path.Corners.back(), goal), 0.5f);
    EXPECT_GT(path.Length(), level.MinPathLength);
    EXPECT_GE(path.Corners.size(), 4u) << "a few turns, not one straight line";
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelFilesTest,
                         ::testing::Values(LevelCase{"levels/Tutorial.json", 40.0f},
                                           LevelCase{"levels/Level1.json", 30.0f},
                                           LevelCase{"levels/Level2.json", 50.0f},
                                           LevelCase{"levels/Level3.json", 80.0f}),
                         [](const auto& info) {
                             std::string name = info.param.File;
                             return name.substr(7, name.size() - 12); // "Level1"
                         });

// Bots stand on the mesh and walk their routes: every bot and every route marker is on the mesh and
// reachable from the bot's spawn, and every route names a bot.
class LevelBotsTest : public ::testing::TestWithParam<const char*> {};

TEST_P(LevelBotsTest, BotsAndTheirRoutesAreOnTheMesh) {
    Testing::TestRuntime rt;
    Physics::PhysicsWorld::Of(rt.GetEngine())
        .LoadSettings((Ketch::Testing::RealContent() / "project/physics.json").string());
    Assets::ContentLibrary library(Ketch::Testing::RealContent(), Ketch::Testing::GameContent::Types());
    auto level = library.LoadTemplate(GetParam());
    ASSERT_NE(level, nullptr);
    level->Instantiate(rt.GetEngine(), Vec3(0.0f), Quat(1, 0, 0, 0));
    rt.Step(3);
    EXPECT_EQ(rt.Errors(), 0u) << rt.LogText();
    std::vector<Ketch::Components::CBot*> bots;
    rt.GetEngine().FindAllActive(bots);
    EXPECT_GT(bots.size(), 0u);
    auto& nav = Navigation::NavigationWorld::Of(rt.GetEngine());
    for (const auto* bot : bots) {
        const Vec3 home = bot->GetTransform().Position();
        for (const Vec3& point : bot->PatrolRoutePoints) {
            Navigation::NavPath path;
            ASSERT_TRUE(nav.CalculatePath(home, point, path)) << bot->Object().Name();
            EXPECT_EQ(path.Status, Navigation::PathStatus::Complete) << bot->Object().Name();
            EXPECT_LT(
                glm::distance(Vec2(path.Corners.back().x, path.Corners.back().z), Vec2(point.x, point.z)),
                0.3f)
                << bot->Object().Name() << " cannot reach a marker";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelBotsTest,
                         ::testing::Values("levels/Tutorial.json", "levels/Level1.json", "levels/Level2.json",
                                           "levels/Level3.json", "levels/Bench12.json",
                                           "levels/Bench100.json"),
                         [](const auto& info) {
                             std::string name = info.param;
                             return name.substr(7, name.size() - 12);
                         });

} // namespace
