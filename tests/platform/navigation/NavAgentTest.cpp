#include "tests/platform/navigation/NavScene.h"

#include <gtest/gtest.h>

using namespace Platform;
using namespace Platform::Navigation;
using namespace Platform::Navigation::Testing;

TEST(NavAgentTest, WalksRoundTheWallAndStopsWithinItsStoppingDistance) {
    NavScene s;
    ASSERT_TRUE(s.Bake().Ok);
    NavAgent& agent = s.Agent("Bot", {-5, 0, 0});
    agent.SetStoppingDistance(0.5f);
    const Vec3 goal(5, 0, 0);
    ASSERT_TRUE(agent.SetDestination(goal));
    EXPECT_TRUE(agent.HasPath());
    s.rt.Step(2);
    NavPath planned;
    ASSERT_TRUE(agent.CalculatePath(goal, planned));
    EXPECT_NEAR(agent.RemainingDistance(), planned.Length(), 0.3f);

    float travelled = 0;
    Vec3 last = s.PositionOf(agent);
    for (int frame = 0; frame < 60 * 15; ++frame) {
        s.rt.Step();
        Vec3 p = s.PositionOf(agent);
        travelled += glm::distance(p, last);
        last = p;
        ASSERT_TRUE(std::abs(p.x) > 0.2f || std::abs(p.z) > 6.0f) << "through the wall at z " << p.z;
    }
    EXPECT_LE(Flat(s.PositionOf(agent), goal), 0.5f);
    EXPECT_GT(travelled, 14.0f);
    EXPECT_LT(glm::length(agent.Velocity()), 0.01f);
    EXPECT_TRUE(agent.HasPath());
    EXPECT_LE(agent.RemainingDistance(), 0.5f);
}

TEST(NavAgentTest, AnAgentWithSpeedZeroStays) {
    NavScene s;
    NavAgent& agent = s.Walker();
    agent.SetSpeed(0);
    const Vec3 start = s.PositionOf(agent);
    s.rt.StepSeconds(3);
    EXPECT_LT(glm::distance(s.PositionOf(agent), start), 1e-4f);
    // Given speed later, it goes.
    agent.SetSpeed(3);
    s.rt.StepSeconds(1);
    EXPECT_GT(s.PositionOf(agent).z, start.z + 1.0f);
}

TEST(NavAgentTest, DisablingStopsItWhereItIs) {
    NavScene s;
    NavAgent& agent = s.Walker();
    s.rt.StepSeconds(1);
    const Vec3 stoppedAt = s.PositionOf(agent);
    ASSERT_GT(stoppedAt.z, -2.0f);
    agent.SetEnabled(false);
    s.rt.StepSeconds(2);
    EXPECT_EQ(s.PositionOf(agent), stoppedAt);
    EXPECT_EQ(agent.Velocity(), Vec3(0.0f));
    EXPECT_FALSE(agent.HasPath());
    // Enabled again it stands until it gets a destination.
    agent.SetEnabled(true);
    s.rt.StepSeconds(1);
    EXPECT_LT(glm::distance(s.PositionOf(agent), stoppedAt), 1e-3f);
    EXPECT_TRUE(agent.SetDestination({-5, 0, 6}));
    s.rt.StepSeconds(3);
    EXPECT_NEAR(s.PositionOf(agent).z, 6.0f, 0.06f);
}

TEST(NavAgentTest, StoppedAgentsHoldTheirPathAndGoOnWhenReleased) {
    NavScene s;
    NavAgent& agent = s.Walker();
    s.rt.StepSeconds(0.5);
    agent.SetStopped(true);
    s.rt.StepSeconds(1); // brakes, then stands
    const Vec3 held = s.PositionOf(agent);
    s.rt.StepSeconds(1);
    EXPECT_LT(glm::distance(s.PositionOf(agent), held), 1e-4f);
    EXPECT_TRUE(agent.HasPath());
    EXPECT_NEAR(agent.RemainingDistance(), 6.0f - held.z, 0.05f);
    agent.SetStopped(false);
    s.rt.StepSeconds(4);
    EXPECT_NEAR(s.PositionOf(agent).z, 6.0f, 0.06f);
}

TEST(NavAgentTest, MovingTheTransformWarpsTheAgent) {
    NavScene s;
    ASSERT_TRUE(s.Bake().Ok);
    NavAgent& agent = s.Agent("Bot", {-5, 0, -3});
    ASSERT_TRUE(agent.SetDestination({5, 0, -3}));
    s.rt.Step(5);
    agent.GetTransform().SetPosition({5, 0, 3}); // beyond the wall already
    s.rt.StepSeconds(3);
    EXPECT_LE(Flat(s.PositionOf(agent), Vec3(5, 0, -3)), 0.06f);
    EXPECT_TRUE(agent.Warp({-7, 0, 7}));
    EXPECT_NEAR(s.PositionOf(agent).x, -7.0f, 1e-3f);
    EXPECT_FALSE(agent.Warp({50, 0, 0})) << "off the mesh: stays";
    EXPECT_NEAR(s.PositionOf(agent).x, -7.0f, 1e-3f);
}

TEST(NavAgentTest, AnAgentOffTheMeshSaysSoOnceAndStands) {
    NavScene s;
    NavAgent& early = s.Agent("Early", {-5, 0, 0}); // before any bake
    s.rt.Step(10);
    EXPECT_EQ(s.rt.Warnings("NavAgent on 'Early' is not on a navigation mesh"), 1u) << s.rt.LogText();
    ASSERT_TRUE(s.Bake().Ok);
    EXPECT_TRUE(early.IsOnNavMesh()) << "placed once the mesh is there";

    NavAgent& lost = s.Agent("Lost", {40, 0, 40});
    EXPECT_FALSE(lost.SetDestination({5, 0, 5}));
    s.rt.StepSeconds(2);
    EXPECT_EQ(s.rt.Warnings("NavAgent on 'Lost' is not on a navigation mesh; it stands still"), 1u)
        << s.rt.LogText();
    EXPECT_EQ(s.PositionOf(lost), Vec3(40, 0, 40));
    EXPECT_FALSE(lost.IsOnNavMesh());
    // Carried onto the mesh, it takes up the destination it was given.
    lost.GetTransform().SetPosition({7, 0, 7});
    s.rt.StepSeconds(2);
    EXPECT_TRUE(lost.IsOnNavMesh());
    EXPECT_LE(Flat(s.PositionOf(lost), Vec3(5, 0, 5)), 0.06f);
}

TEST(NavAgentTest, AgentsGoRoundAnObstacleAndAreNeverInsideOne) {
    NavScene s;
    ASSERT_TRUE(s.Bake().Ok);
    // One standing in the open lane, one walking into the agent's way along it.
    NavObstacle& standing = s.Object("Player", {-5, 0, 1}).AddComponent<NavObstacle>();
    standing.Radius = 0.5f;
    NavObstacle& walking = s.Object("Crate", {-5, 0, 8}).AddComponent<NavObstacle>();
    walking.Radius = 0.8f;
    NavAgent& agent = s.Agent("Bot", {-5, 0, -4});
    ASSERT_TRUE(agent.SetDestination({-5, 0, 7}));
    for (int frame = 0; frame < 60 * 8; ++frame) {
        s.rt.Step();
        Vec3 w = walking.GetTransform().Position();
        walking.GetTransform().SetPosition(w + Vec3(0, 0, -1.0f / 60.0f)); // 1 m/s towards the agent
        for (const NavObstacle* o : {&standing, &walking})
            ASSERT_GE(Flat(s.PositionOf(agent), o->GetTransform().Position()),
                      agent.Radius() + o->Radius - 0.02f)
                << "inside " << o->Object().Name() << " at frame " << frame;
    }
    EXPECT_GT(s.PositionOf(agent).z, 2.0f); // it went past the standing one
}
