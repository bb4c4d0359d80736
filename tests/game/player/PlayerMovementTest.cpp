/*
 * Drives a character with a stick under a fixed camera and reads back the velocity, facing and
 * input angle once whole frames have run. Each case builds its own scene, so no speed or setting
 * carries over. Fields are written straight onto the movement component or its body, and a step of
 * the runtime then lets the movement act on them. The last test does without the stick and feeds a
 * runner its moving flag and a drag.
 */
#include "game/player/CPlayerMovement.h"
#include "game/player/ESPlayerMovement.h"
#include "platform/math/MathFunctions.h"
#include "tests/game/app/CameraRigScene.h"

#include <gtest/gtest.h>

using namespace Platform;
using Ketch::Components::CCharacterMovementRC;
using Ketch::Testing::CameraRigScene;
using Ketch::Testing::HeadingOf;
using Ketch::Testing::RigCharacter;

namespace {

/// The rig with the live follow camera standing still, looking 40 degrees down with heading 30.
struct RunScene : CameraRigScene {
    RigCharacter c;
    RunScene() {
        c = MakeCharacter();
        // The camera is turned before the first step, so no frame of a test runs with another
        // heading.
        Cam("FollowCam").GetTransform().SetEulerAngles({40.0f, 30.0f, 0.0f});
        rt.Step();
    }
    Vec3 Velocity() const { return c.Body->Velocity(); }
    // Drops the vertical part, so that falling or the downward push does not count as running
    // speed.
    static Vec3 Flat(Vec3 v) { return {v.x, 0.0f, v.z}; }
};

TEST(PlayerMovementTest, TheBodyTakesTheEditorDefaultsAtCreation) {
    RunScene s;
    EXPECT_EQ(s.c.Movement->RB.Get(), s.c.Body);
    EXPECT_EQ(s.c.Body->GetInterpolation(), Physics::Interpolation::Interpolate);
    EXPECT_EQ(s.c.Body->FrozenRotation(), Physics::kRotationAll);
}

TEST(PlayerMovementTest, TheStickIsReadRelativeToTheCamerasFlattenedView) {
    // Up runs along the camera's view, right to its right, straight down back towards the camera.
    struct Case {
        // The run heading is the camera's 30 degrees plus the stick's angle from up: right gives
        // 30 + 90 = 120, left 30 - 90 = -60, down 30 - 180 = -150. The expected input angle is the
        // unsigned stick angle over 130, capped at 1: 90 / 130 is about 0.69, and 180 / 130
        // becomes 1.
        Vec2 stick;
        float heading;    // of the run, degrees
        float inputAngle; // 0..1
    };
    for (Case k : {Case{{0, 1}, 30.0f, 0.0f}, Case{{1, 0}, 120.0f, 90.0f / 130.0f},
                   Case{{-1, 0}, -60.0f, 90.0f / 130.0f}, Case{{0, -1}, -150.0f, 1.0f}}) {
        RunScene s;
        ASSERT_NE(s.camera, nullptr) << s.rt.LogText();
        s.Stick(k.stick);
        s.rt.StepSeconds(0.2);
        const Vec3 v = s.Velocity();
        EXPECT_NEAR(glm::length(RunScene::Flat(v)), 5.0f, 1e-3f) << k.heading; // full deflection
        // DeltaAngle wraps around the circle, so a heading of 210 matches an expected -150.
        EXPECT_NEAR(Math::DeltaAngle(HeadingOf(v), k.heading), 0.0f, 0.5f) << k.heading;
        EXPECT_NEAR(Math::DeltaAngle(HeadingOf(s.c.Object->GetTransform().Forward()), k.heading), 0.0f, 0.5f);
        EXPECT_NEAR(s.c.Movement->InputAngle.Value(), k.inputAngle, 1e-4f);
        EXPECT_TRUE(s.c.Movement->IsMoving.Value());
    }
}

TEST(PlayerMovementTest, ATouchMovesTheBodyInTheStepsOfItsOwnFrame) {
    RunScene s;
    ASSERT_NEAR(glm::length(s.Velocity()), 0.0f, 1e-4f);
    // The stick changes where a touch would: at the start of the frame, before the steps.
    bool pushed = false;
    // The hook holds references to locals, so it is cleared again before they go.
    s.rt.GetEngine().FrameStarted = [&](Engine&) {
        if (!pushed) s.Stick({0, 1});
        pushed = true;
    };
    // With a single physics step there is no later one to hide a frame of lag: the stick must
    // reach the body before this step.
    s.rt.Step(1, 0.02f); // exactly one physics step
    s.rt.GetEngine().FrameStarted = nullptr;
    EXPECT_NEAR(glm::length(RunScene::Flat(s.Velocity())), 5.0f, 1e-3f);
    // Letting go stops it in the same frame too.
    s.rt.GetEngine().FrameStarted = [&](Engine&) { s.Stick({0, 0}); };
    s.rt.Step(1, 0.02f);
    s.rt.GetEngine().FrameStarted = nullptr;
    EXPECT_NEAR(glm::length(RunScene::Flat(s.Velocity())), 0.0f, 1e-4f);
}

TEST(PlayerMovementTest, ReleasingTheStickStopsAtOnceAndDropsUpwardSpeed) {
    RunScene s;
    // 0.6 and 0.8 make a vector of length 1, so this is full deflection off the axes.
    s.Stick({0.6f, 0.8f});
    s.rt.StepSeconds(0.2);
    ASSERT_GT(glm::length(RunScene::Flat(s.Velocity())), 1.0f);
    s.c.Body->SetVelocity(s.Velocity() + Vec3(0, 3, 0));
    s.Stick({0, 0});
    s.rt.Step();
    EXPECT_FALSE(s.c.Movement->IsMoving.Value());
    // The full length is checked here, not the flat one, because the added 3 m/s upwards has to go
    // as well.
    EXPECT_NEAR(glm::length(s.Velocity()), 0.0f, 1e-4f);
    // Later steps keep it still while the downward push acts.
    s.c.Movement->ConstatntDownwardForce = 30.0f;
    s.rt.StepSeconds(0.2);
    EXPECT_NEAR(glm::length(RunScene::Flat(s.Velocity())), 0.0f, 1e-4f);
    // A push of 30 for 0.2 s brings a 1 kg body to about -6 m/s, well past this limit.
    EXPECT_LT(s.Velocity().y, -1.0f);
}

TEST(PlayerMovementTest, InJumpKeepsTheVelocityButNotTheDownwardPush) {
    RunScene s;
    s.c.Movement->InJump = true;
    s.c.Movement->ConstatntDownwardForce = 30.0f; // 1 kg: 30 m/s² down
    // A velocity unlike the one the stick would give, so a run applied during the jump would show
    // in x and z.
    s.c.Body->SetVelocity({2, 1, 3});
    s.rt.Step();
    s.Stick({1, 0});
    s.rt.StepSeconds(0.5);
    EXPECT_TRUE(s.c.Movement->IsMoving.Value()); // the camera still sees the stick
    EXPECT_GT(s.c.Movement->InputAngle.Value(), 0.5f);
    const Vec3 v = s.Velocity();
    EXPECT_NEAR(v.x, 2.0f, 1e-3f);
    EXPECT_NEAR(v.z, 3.0f, 1e-3f);
    // The expected value is -14; the tolerance of 1 covers the extra frame stepped before the
    // stick moved.
    EXPECT_NEAR(v.y, 1.0f - 30.0f * 0.5f, 1.0f);
    // Letting go in the air still zeroes the horizontal speed.
    s.Stick({0, 0});
    s.rt.Step();
    EXPECT_NEAR(glm::length(RunScene::Flat(s.Velocity())), 0.0f, 1e-4f);
}

TEST(PlayerMovementTest, SpeedFollowsTheCurveTheMultipliersAndTheBound) {
    // The base speed is 5 and the multipliers are multiplied together: 5 * 2 * 1.5 = 15. The bound
    // comes last, so 5 * 2 = 10 is cut to 4. Half deflection gives 5 * 0.75 = 3.75. A bound of 0
    // or below means no bound.
    struct Case {
        float deflection;
        std::vector<float> multipliers;
        float maxVelocity;
        float speed;
    };
    // FastIn(0.5) is 0.75 on the fixture's curve.
    for (const Case& k :
         {Case{1.0f, {}, 0.0f, 5.0f}, Case{1.0f, {2.0f, 1.5f}, 0.0f, 15.0f}, Case{1.0f, {2.0f}, 4.0f, 4.0f},
          Case{0.5f, {}, 0.0f, 3.75f}, Case{1.0f, {}, -1.0f, 5.0f}}) {
        RunScene s;
        s.c.Movement->VelocityMultipliers = k.multipliers;
        s.c.Movement->MaxVelocity = k.maxVelocity;
        s.Stick({0.0f, k.deflection});
        s.rt.StepSeconds(0.2);
        EXPECT_NEAR(glm::length(RunScene::Flat(s.Velocity())), k.speed, 1e-3f)
            << k.deflection << " max " << k.maxVelocity;
    }
}

TEST(PlayerMovementTest, LeavingTheSystemStopsTheHorizontalRun) {
    RunScene s;
    s.Stick({0, 1});
    s.rt.StepSeconds(0.2);
    // The stick is still held up, so the stop comes from leaving and not from a release.
    s.c.Movement->Disable();
    s.rt.Step();
    EXPECT_NEAR(glm::length(RunScene::Flat(s.Velocity())), 0.0f, 1e-4f);
}

TEST(PlayerMovementTest, TheSimpleRunnerRunsAlongItsFacingAndTurnsByDrags) {
    CameraRigScene s;
    ASSERT_NE(s.input, nullptr);
    SceneObject& o = s.rt.Create("Runner");
    Physics::RigidBody* body = nullptr;
    CCharacterMovementRC* runner = nullptr;
    {
        // The runner's fields and its body are in place by the time the scope ends and the objects
        // come to life.
        Engine::BuildScope scope(s.rt.GetEngine());
        o.AddComponent<Physics::CapsuleCollider>();
        body = &o.AddComponent<Physics::RigidBody>();
        body->SetUseGravity(false);
        runner = &o.AddComponent<CCharacterMovementRC>();
        runner->ConstatntDownwardForce = 0.0f;
        runner->RotationVelocity = 45.0f;
        runner->VelocityMultipliers = {2.0f};
    }
    s.rt.Step();
    EXPECT_EQ(runner->RB.Get(), body);
    runner->IsMoving.SetValue(true);
    s.input->DragMovement.OnNext({200.0f, 30.0f}); // 45 degrees per 100 px: a right turn of 90
    s.rt.StepSeconds(0.2);
    EXPECT_NEAR(HeadingOf(o.GetTransform().Forward()), 90.0f, 0.5f);
    // Facing 90 degrees is +X, and the base speed of 5 doubled by the multiplier gives 10.
    EXPECT_NEAR(body->Velocity().x, 10.0f, 1e-3f);
    EXPECT_NEAR(body->Velocity().z, 0.0f, 1e-3f);
    body->SetVelocity(body->Velocity() + Vec3(0, 2, 0));
    runner->IsMoving.SetValue(false);
    // No step runs in between: changing the flag itself clears the velocity, the upward 2 m/s
    // included.
    EXPECT_NEAR(glm::length(body->Velocity()), 0.0f, 1e-4f);
}

} // namespace
