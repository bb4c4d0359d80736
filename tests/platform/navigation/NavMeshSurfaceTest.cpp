// The navmesh surface of a level from content: it bakes when the level is made, paths cross it,
// and the mesh goes with the level.

#include "platform/navigation/NavMeshSurface.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/navigation/NavigationTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/support/ContentFixture.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

using namespace Platform;
using namespace Platform::Navigation;

namespace {

const Assets::TypeRegistry& Types() {
    static Assets::TypeRegistry registry;
    static const bool filled = (Physics::RegisterTypes(registry), Navigation::RegisterTypes(registry), true);
    (void)filled;
    return registry;
}

// Two 4 m wide floors in an L on layer 3, a wall across the first that leaves a gap, and a
// bridge box on the default layer (an obstacle only).
constexpr const char* kLevel = R"({
  "name": "Level",
  "components": [{"type": "NavMeshSurface", "WalkableLayers": [%WALKABLE%], "CellSize": 0.25}],
  "children": [
    {"name": "FloorA", "layer": 3, "transform": {"position": [0, -0.25, 8], "scale": [4, 0.5, 20]},
     "components": [{"type": "BoxCollider"}]},
    {"name": "FloorB", "layer": 3, "transform": {"position": [8, -0.25, 16], "scale": [16, 0.5, 4]},
     "components": [{"type": "BoxCollider"}]},
    {"name": "Wall", "transform": {"position": [-0.75, 0.6, 6], "scale": [2.5, 1.2, 0.5]},
     "components": [{"type": "BoxCollider"}]}
  ]
})";

struct SurfaceScene {
    Testing::TestRuntime rt;
    Testing::ContentFixture content{Types()};
    SceneObject* Load(const std::string& walkable) {
        std::string text = kLevel;
        text.replace(text.find("%WALKABLE%"), 10, walkable);
        content.Write("level.json", text);
        return content.Instantiate(rt.GetEngine(), "level.json");
    }
};

TEST(NavMeshSurfaceTest, TheLevelBakesOnCreationAndAPathRunsFromEndToEnd) {
    SurfaceScene s;
    Physics::PhysicsWorld::Of(s.rt.GetEngine())
        .LoadSettings(std::string(KETCH_SOURCE_DIR) + "/content/project/physics.json");
    SceneObject* level = s.Load(R"("Ground")");
    ASSERT_NE(level, nullptr) << s.content.ProblemText();
    auto* surface = level->GetComponent<NavMeshSurface>();
    ASSERT_TRUE(surface->Report().Ok) << surface->Report().Error;
    NavigationWorld& nav = NavigationWorld::Of(s.rt.GetEngine());
    ASSERT_NE(nav.Mesh(), nullptr);

    NavPath path;
    ASSERT_TRUE(nav.CalculatePath({0, 0, -1}, {15, 0, 16}, path));
    EXPECT_EQ(path.Status, PathStatus::Complete);
    // Around the wall and the corner: longer than the straight line (about 22.6 m).
    EXPECT_GT(path.Length(), 23.0f);
    EXPECT_GE(path.Corners.size(), 3u);
    for (const Vec3& c : path.Corners)
        EXPECT_NEAR(c.y, 0.0f, 0.25f) << "on the floor, not the wall's top";

    // The level goes, its mesh with it.
    s.rt.GetEngine().Destroy(*level);
    s.rt.Step();
    EXPECT_EQ(nav.Mesh(), nullptr);
    EXPECT_FALSE(nav.CalculatePath({0, 0, -1}, {15, 0, 16}, path));
}

TEST(NavMeshSurfaceTest, AnUnknownLayerIsNamedAndNothingIsBaked) {
    SurfaceScene s;
    SceneObject* level = s.Load(R"("Grund")");
    ASSERT_NE(level, nullptr) << s.content.ProblemText();
    EXPECT_EQ(
        s.rt.Errors("NavMeshSurface on 'Level': WalkableLayers names 'Grund', which is no physics layer"), 1u)
        << s.rt.LogText();
    EXPECT_FALSE(level->GetComponent<NavMeshSurface>()->Report().Ok);
    EXPECT_EQ(NavigationWorld::Of(s.rt.GetEngine()).Mesh(), nullptr);
}

} // namespace
