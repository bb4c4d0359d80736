// The leap and its slow motion on the three clocks: flight and thresholds on game time, ramps and
// the stage on real time, the gate on real time since start-up.

#include "tests/game/jump/JumpScene.h"

#include <gtest/gtest.h>

namespace {

using namespace Platform;
using Ketch::Systems::ESPlayerShotJump;
using Phase = ESPlayerShotJump::Phase;

constexpr float kFrame = Platform::Testing::TestRuntime::kFrameTime;

struct ShotJumpTest : ::testing::Test {
    Ketch::Testing::JumpScene s;
    Loomwork::Core::ECS::Entity* entity = nullptr;

    void SetUp() override {
        s.MakePlayer();
        entity = s.player->GetComponent<Loomwork::Core::ECS::Entity>();
        s.rt.StepSeconds(1.1); // past the gate after registration
    }
    Phase PhaseNow() { return s.jumpSystem->PhaseOf(*entity); }
    float Scale() { return s.rt.GetTime().TimeScale(); }
};

// With the default tuning and a target in sight from the start.
TEST_F(ShotJumpTest, SlowMotionFollowsTheThreeClocks) {
    SceneObject& enemy = s.Enemy("Enemy", {0, 0, 15}).Object();
    s.Sees(&enemy);
    int camOn = 0, camOff = 0;
    Rx::DisposableBag bag;
    s.jump->ActivateShotJumpCam.Subscribe([&] { ++camOn; }).AddTo(bag);
    s.jump->DeactivateShotJumpCam.Subscribe([&] { ++camOff; }).AddTo(bag);

    const Vec3 start = s.player->GetTransform().Position();
    s.jump->ActivateShotJump.OnNext({0, 0, 2}); // need not be unit
    ASSERT_TRUE(s.jump->InJump.Value());
    EXPECT_TRUE(s.movement->InJump);
    EXPECT_FALSE(s.shooter->CanShoot);
    EXPECT_TRUE(s.health->Invulnerable.Value());

    // Game and real time since take-off at each phase's first frame.
    double game = 0.0, real = 0.0;
    std::map<Phase, std::pair<double, double>> entered;
    double stageReal = -1.0, landedGame = -1.0;
    Phase last = PhaseNow();
    float scaleAtSlowed = 0.0f, scaleAtStopped = 0.0f, firstResumeScale = -1.0f;
    for (int i = 0; i < 400 && s.jump->InJump.Value(); ++i) {
        s.rt.Step();
        game += s.rt.GetTime().DeltaTime();
        real += kFrame;
        const Phase p = PhaseNow();
        if (p != last) {
            entered[p] = {game, real};
            if (p == Phase::WaitStop) scaleAtSlowed = Scale();
            if (p == Phase::Stage) scaleAtStopped = Scale();
            if (p == Phase::Resuming) stageReal = real - entered[Phase::Stage].second;
        } else if (p == Phase::Resuming && firstResumeScale < 0.0f) {
            firstResumeScale = Scale();
        }
        last = p;
        if (!s.jump->InJump.Value()) landedGame = game;
    }
    ASSERT_TRUE(entered.count(Phase::Slowing) && entered.count(Phase::Stage) &&
                entered.count(Phase::Resuming));
    // Slow motion begins at 0.3 s of flight, ramps to 0.5 in 0.3 s of real time.
    EXPECT_NEAR(entered[Phase::Slowing].first, 0.3, kFrame + 1e-3);
    EXPECT_NEAR(entered[Phase::WaitStop].second - entered[Phase::Slowing].second, 0.3, kFrame + 1e-3);
    EXPECT_FLOAT_EQ(scaleAtSlowed, 0.5f);
    // The second ramp starts once the flight reaches 0.6 s and ends at 0.05 0.3 s later.
    EXPECT_NEAR(entered[Phase::Stopping].first, 0.6, 0.5 * kFrame + 1e-3);
    EXPECT_NEAR(entered[Phase::Stage].second - entered[Phase::Stopping].second, 0.3, kFrame + 1e-3);
    EXPECT_FLOAT_EQ(scaleAtStopped, 0.05f);
    // The stage lasts one real second; time comes back from 0, reaching 1 in 0.3 s.
    EXPECT_NEAR(stageReal, 1.0, kFrame + 1e-3);
    EXPECT_NEAR(firstResumeScale, kFrame / 0.3f, 1e-3f);
    EXPECT_NEAR(entered[Phase::None].second - entered[Phase::Resuming].second, 0.3, kFrame + 1e-3);
    EXPECT_EQ(camOn, 1);
    EXPECT_EQ(camOff, 1);

    // The flight ends 1.7 s of game time after take-off, 7 m along the order, with time back at 1.
    EXPECT_NEAR(landedGame, 1.7, 0.03);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    const Vec3 landed = s.player->GetTransform().Position();
    EXPECT_NEAR(landed.z - start.z, 7.0f, 0.3f);
    EXPECT_NEAR(landed.x - start.x, 0.0f, 0.05f);
    EXPECT_FALSE(s.movement->InJump);
    EXPECT_TRUE(s.shooter->CanShoot);
    EXPECT_TRUE(s.body->UseGravity());
    // Still invulnerable for half a second of game time after the landing.
    EXPECT_TRUE(s.health->Invulnerable.Value());
    s.rt.StepSeconds(0.45);
    EXPECT_TRUE(s.health->Invulnerable.Value());
    s.rt.StepSeconds(0.1);
    EXPECT_FALSE(s.health->Invulnerable.Value());
}

// A target that shows only after 0.6 s of flight (or never) brings no slow motion.
TEST_F(ShotJumpTest, LateTargetMeansNoSlowMotion) {
    SceneObject& enemy = s.Enemy("Enemy", {0, 0, 15}).Object();
    int camOn = 0;
    Rx::DisposableBag bag;
    s.jump->ActivateShotJumpCam.Subscribe([&] { ++camOn; }).AddTo(bag);
    s.jump->ActivateShotJump.OnNext({0, 0, 1});
    double game = 0.0;
    bool seen = false;
    float lowest = 1.0f;
    while (s.jump->InJump.Value() && game < 5.0) {
        s.rt.Step();
        game += s.rt.GetTime().DeltaTime();
        if (!seen && game > 0.65) {
            s.Sees(&enemy);
            seen = true;
        }
        lowest = std::min(lowest, Scale());
    }
    EXPECT_NEAR(game, 1.7, 0.03);
    EXPECT_FLOAT_EQ(lowest, 1.0f);
    EXPECT_EQ(camOn, 0);
    EXPECT_FALSE(s.jump->InShootingMode.Value());
}

TEST_F(ShotJumpTest, StopShootingStageActsOnlyInsideTheStage) {
    SceneObject& enemy = s.Enemy("Enemy", {0, 0, 15}).Object();
    s.Sees(&enemy);
    s.jump->ActivateShotJump.OnNext({0, 0, 1});
    while (PhaseNow() != Phase::Slowing)
        s.rt.Step();
    s.jump->StopShootingStage.OnNext(); // before the stage: nothing
    s.rt.Step();
    EXPECT_EQ(PhaseNow(), Phase::Slowing);
    while (PhaseNow() != Phase::Stage)
        s.rt.Step();
    EXPECT_TRUE(s.jump->InShootingMode.Value());
    s.rt.StepSeconds(0.2);
    s.jump->StopShootingStage.OnNext(); // inside: at once
    EXPECT_FALSE(s.jump->InShootingMode.Value());
    EXPECT_EQ(PhaseNow(), Phase::Resuming);
    s.StepToLanding();
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

// A pause in a ramp or in the stage holds the jump where it is, and the ramp's scale comes back.
TEST_F(ShotJumpTest, PauseHoldsTheRampsAndTheStage) {
    SceneObject& enemy = s.Enemy("Enemy", {0, 0, 15}).Object();
    s.Sees(&enemy);
    Time& time = s.rt.GetTime();
    s.jump->ActivateShotJump.OnNext({0, 0, 1});
    while (PhaseNow() != Phase::Slowing)
        s.rt.Step();
    s.rt.Step();
    const float midRamp = Scale();
    const Vec3 at = s.player->GetTransform().Position();
    time.SetPaused(true);
    s.rt.StepSeconds(2.0);
    EXPECT_EQ(PhaseNow(), Phase::Slowing);
    EXPECT_FLOAT_EQ(Scale(), midRamp);
    EXPECT_EQ(time.DeltaTime(), 0.0f);
    EXPECT_EQ(s.player->GetTransform().Position(), at);
    time.SetPaused(false);
    while (PhaseNow() != Phase::Stage)
        s.rt.Step();
    time.SetPaused(true);
    s.rt.StepSeconds(3.0); // far past StoppedTimeDuration
    EXPECT_EQ(PhaseNow(), Phase::Stage);
    EXPECT_TRUE(s.jump->InShootingMode.Value());
    time.SetPaused(false);
    s.StepToLanding();
    EXPECT_FALSE(s.jump->InJump.Value());
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

TEST_F(ShotJumpTest, TutorialStageHoldsTimeAtZeroUntilReleased) {
    SceneObject& enemy = s.Enemy("Enemy", {0, 0, 15}).Object();
    s.Sees(&enemy);
    s.jump->TutorialJump = true;
    ASSERT_TRUE(s.JumpToStage());
    auto& timePanel = s.Get<Ketch::UI::UIPShotJumpTime>();
    s.rt.StepSeconds(3.0); // far past StoppedTimeDuration
    EXPECT_EQ(Scale(), 0.0f);
    EXPECT_TRUE(s.jump->InShootingMode.Value());
    EXPECT_FALSE(timePanel.IsVisible());
    s.jump->StopShootingStage.OnNext(); // not the tutorial's signal
    EXPECT_TRUE(s.jump->InShootingMode.Value());
    s.jump->StopTutorialShootingStage.OnNext();
    EXPECT_FALSE(s.jump->InShootingMode.Value());
    s.StepToLanding();
    EXPECT_FALSE(s.jump->InJump.Value());
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

// Orders are refused right after registration, right after a landing and during a flight.
TEST(ShotJumpGate, OrdersWaitForTheIntervalAndRefuseASecondFlight) {
    Ketch::Testing::JumpScene s;
    s.MakePlayer();
    s.jump->ActivateShotJump.OnNext({0, 0, 1});
    EXPECT_FALSE(s.jump->InJump.Value()) << "within a second of registration";
    s.rt.StepSeconds(1.0);
    s.jump->ActivateShotJump.OnNext({0, 0, 1});
    ASSERT_TRUE(s.jump->InJump.Value());
    s.rt.StepSeconds(0.5);
    const Vec3 before = s.player->GetTransform().Position();
    s.jump->ActivateShotJump.OnNext({1, 0, 0}); // a second order in flight
    s.StepToLanding();
    const Vec3 after = s.player->GetTransform().Position();
    EXPECT_NEAR(after.x, before.x, 0.05f) << "the flight kept its direction";
    s.rt.StepSeconds(0.8);
    s.jump->ActivateShotJump.OnNext({0, 0, 1});
    EXPECT_FALSE(s.jump->InJump.Value()) << "within a second of the landing";
    s.rt.StepSeconds(0.3);
    s.jump->ActivateShotJump.OnNext({0, 0, 1});
    EXPECT_TRUE(s.jump->InJump.Value());
}

// Leaving the system mid-stage (a won round disables the jump) puts time and panels back.
TEST_F(ShotJumpTest, DisablingMidStageRestoresTimeAndPanels) {
    SceneObject& enemy = s.Enemy("Enemy", {0, 0, 15}).Object();
    s.Sees(&enemy);
    ASSERT_TRUE(s.JumpToStage());
    auto& timePanel = s.Get<Ketch::UI::UIPShotJumpTime>();
    EXPECT_TRUE(timePanel.IsVisible());
    s.jump->Disable();
    s.rt.Step(2);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    EXPECT_FALSE(s.jump->InShootingMode.Value());
    s.rt.StepSeconds(0.5);
    EXPECT_FALSE(timePanel.IsVisible());
    EXPECT_TRUE(s.body->UseGravity());
    EXPECT_FALSE(s.movement->InJump);
}

} // namespace
