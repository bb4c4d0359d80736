#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraTargetGroup.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

using namespace Platform;
using namespace Platform::Camera;
using Platform::Testing::TestRuntime;

namespace {

struct Rig {
    TestRuntime rt;
    SceneObject& player = rt.Create("Player");
    CameraBrain& brain = rt.Create("MainCamera").AddComponent<CameraBrain>();
    VirtualCamera& follow = MakeCam("Follow", 20, {0, 6, -8});
    VirtualCamera& finish = MakeCam("Finish", 5, {0, 2, 4});

    VirtualCamera& MakeCam(const char* name, int priority, Vec3 offset) {
        auto& cam = rt.Create(name).AddComponent<VirtualCamera>();
        cam.Priority = priority;
        cam.FollowOffset = offset;
        cam.Follow = Ref<SceneObject>(player);
        cam.LookAt = Ref<SceneObject>(player);
        return cam;
    }
    Vec3 CameraPosition() { return brain.GetTransform().Position(); }
};

TEST(CameraRigTest, HighestPriorityDrivesAndSwitchesBlend) {
    Rig r;
    r.rt.Step();
    EXPECT_EQ(r.brain.ActiveCamera(), &r.follow);
    EXPECT_NEAR(glm::distance(r.CameraPosition(), Vec3(0, 6, -8)), 0.0f, 1e-4f); // snapped, no damping
    // The camera looks at the player.
    Vec3 toPlayer = glm::normalize(-r.CameraPosition());
    EXPECT_GT(glm::dot(r.brain.GetTransform().Forward(), toPlayer), 0.999f);

    r.finish.Priority = 30;
    r.rt.Step(15); // a quarter second into the default 0.5 s blend
    EXPECT_EQ(r.brain.ActiveCamera(), &r.finish);
    EXPECT_TRUE(r.brain.IsBlending());
    Vec3 mid = r.CameraPosition();
    EXPECT_GT(glm::distance(mid, Vec3(0, 6, -8)), 0.5f);
    EXPECT_GT(glm::distance(mid, Vec3(0, 2, 4)), 0.5f);
    r.rt.Step(30);
    EXPECT_FALSE(r.brain.IsBlending());
    EXPECT_NEAR(glm::distance(r.CameraPosition(), Vec3(0, 2, 4)), 0.0f, 1e-3f);
}

TEST(CameraRigTest, ABlendToTheFarSideOrbitsTheSubjectAndKeepsLookingAtIt) {
    Rig r; // follow behind and above, finish in front and lower
    r.rt.Step();
    r.finish.Priority = 30;
    for (int frame = 0; frame < 32; ++frame) {
        r.rt.Step();
        Vec3 toPlayer = -r.CameraPosition();
        EXPECT_GT(glm::length(toPlayer), 4.0f) << "frame " << frame; // never through the subject
        EXPECT_GT(glm::dot(r.brain.GetTransform().Forward(), glm::normalize(toPlayer)), 0.999f)
            << "frame " << frame;
    }
    EXPECT_FALSE(r.brain.IsBlending());
    EXPECT_NEAR(glm::distance(r.CameraPosition(), Vec3(0, 2, 4)), 0.0f, 1e-3f);
}

TEST(CameraRigTest, DampingLagsAndYawBindingTurnsWithTheTarget) {
    Rig r;
    r.follow.PositionDamping = Vec3(0.5f);
    r.rt.Step();
    r.player.GetTransform().SetPosition({0, 0, 10});
    r.rt.Step();
    float lag = glm::distance(r.CameraPosition(), Vec3(0, 6, 2));
    EXPECT_GT(lag, 5.0f); // damped: far from the new place after one frame
    r.rt.StepSeconds(1.0);
    EXPECT_LT(glm::distance(r.CameraPosition(), Vec3(0, 6, 2)), 0.1f);

    // Turning the player 90° swings the offset behind it (no yaw damping here).
    r.follow.PositionDamping = Vec3(0.0f);
    r.player.GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), kUp));
    r.rt.Step();
    EXPECT_NEAR(glm::distance(r.CameraPosition(), Vec3(-8, 6, 10)), 0.0f, 1e-3f);
}

TEST(CameraRigTest, DisabledCameraIsNotLiveAndTiesGoToTheLaterOne) {
    Rig r;
    r.rt.Step();
    r.follow.SetEnabled(false);
    r.rt.Step();
    EXPECT_EQ(r.brain.ActiveCamera(), &r.finish);
    r.follow.SetEnabled(true);
    r.finish.Priority = 20;
    r.rt.Step();
    EXPECT_EQ(r.brain.ActiveCamera(), &r.follow); // re-activated last
}

TEST(CameraRigTest, TargetGroupCentreIsWeighted) {
    TestRuntime rt;
    auto& a = rt.Create("A");
    auto& b = rt.Create("B");
    b.GetTransform().SetPosition({6, 0, 0});
    auto& group = rt.Create("Group").AddComponent<CameraTargetGroup>();
    group.Targets = {{Ref<SceneObject>(a), 5.0f, 0.0f}, {Ref<SceneObject>(b), 1.0f, 0.0f}};
    Vec3 c;
    ASSERT_TRUE(group.Centre(c));
    EXPECT_NEAR(c.x, 1.0f, 1e-5f);
    rt.GetEngine().Destroy(b);
    ASSERT_TRUE(group.Centre(c));
    EXPECT_NEAR(c.x, 0.0f, 1e-5f);
    group.Targets.clear();
    EXPECT_FALSE(group.Centre(c));
}

TEST(CameraRigTest, ShakesOffsetTheCameraAndDecay) {
    Rig r;
    auto& source = r.player.AddComponent<CameraImpulseSource>();
    r.rt.Step();
    Vec3 rest = r.CameraPosition();
    source.Emit(1.0f);
    r.rt.Step(3);
    EXPECT_EQ(r.brain.ShakeCount(), 1u);
    EXPECT_GT(glm::distance(r.CameraPosition(), rest), 1e-3f);
    r.rt.StepSeconds(0.5);
    EXPECT_EQ(r.brain.ShakeCount(), 0u);
    EXPECT_NEAR(glm::distance(r.CameraPosition(), rest), 0.0f, 1e-4f);
    source.SetEnabled(false);
    source.Emit(1.0f);
    EXPECT_EQ(r.brain.ShakeCount(), 0u);
}

} // namespace
