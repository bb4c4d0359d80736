#include "tests/platform/navigation/NavScene.h"

#include <gtest/gtest.h>

using namespace Platform;
using namespace Platform::Navigation;
using namespace Platform::Navigation::Testing;

TEST(NavMeshTest, PathsGoRoundStaticObstaclesOnly) {
    NavScene s;
    // Across lanes further along z: a trigger, a dynamic body and a box outside the level root.
    s.Box("Sensor", {0, 1, -8}, {0.4f, 2, 3}, kObstacle, &s.level.GetTransform()).SetTrigger(true);
    s.Box("Crate", {0, 1, 8}, {0.4f, 2, 3}, kObstacle, &s.level.GetTransform())
        .Object()
        .AddComponent<Physics::RigidBody>()
        .SetKinematic(true);
    s.Box("Elsewhere", {0, 1, -8}, {0.4f, 2, 0.4f}, kObstacle);
    BakeReport report = s.Bake();
    ASSERT_TRUE(report.Ok) << report.Error;
    EXPECT_GT(report.Polygons, 0);

    NavPath path;
    ASSERT_TRUE(s.nav.CalculatePath({-5, 0, 0}, {5, 0, 0}, path));
    EXPECT_EQ(path.Status, PathStatus::Complete);
    EXPECT_GE(path.Corners.size(), 3u);
    EXPECT_GT(path.Length(), 14.0f) << "round an end of the wall";
    for (const Vec3& c : path.Corners)
        EXPECT_TRUE(std::abs(c.x) > 0.6f || std::abs(c.z) > 6.4f) << c.z;

    for (float lane : {-8.0f, 8.0f}) {
        ASSERT_TRUE(s.nav.CalculatePath({-5, 0, lane}, {5, 0, lane}, path));
        EXPECT_NEAR(path.Length(), 10.0f, 0.05f) << "lane " << lane << " is open";
    }
    // The wall's top is on an obstacle layer: no floor up there; off the level there is no path.
    Vec3 onMesh;
    EXPECT_FALSE(s.nav.SamplePosition({0, 2, 0}, 0.5f, onMesh));
    EXPECT_TRUE(s.nav.SamplePosition({3, 0.3f, 3}, 0.5f, onMesh));
    EXPECT_FALSE(s.nav.CalculatePath({-5, 0, 0}, {40, 0, 0}, path));
    EXPECT_EQ(path.Status, PathStatus::Invalid);
}

TEST(NavMeshTest, ABakeWithoutFloorIsReportedAndKeepsTheOldMesh) {
    NavScene s;
    ASSERT_TRUE(s.Bake().Ok);
    SceneObject& empty = s.Object("EmptyLevel", {0, 0, 0});
    s.Box("Pillar", {30, 1, 0}, {1, 2, 1}, kObstacle, &empty.GetTransform());
    BakeReport report = s.nav.Bake(empty, s.Settings());
    EXPECT_FALSE(report.Ok);
    EXPECT_EQ(s.rt.Errors("Navigation mesh not baked from 'EmptyLevel': nothing is walkable"), 1u)
        << s.rt.LogText();
    report = s.nav.Bake(s.rt.Create("Nothing"), s.Settings());
    EXPECT_EQ(s.rt.Errors("Navigation mesh not baked from 'Nothing': no static colliders"), 1u)
        << s.rt.LogText();
    NavPath path;
    EXPECT_TRUE(s.nav.CalculatePath({-5, 0, 0}, {5, 0, 0}, path)) << "the old mesh is still there";
}
