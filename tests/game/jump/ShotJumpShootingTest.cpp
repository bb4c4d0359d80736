// Taps in the shooting stage: rays from the main camera become marks, fired at the stage's end (or
// at once), headshots counted per enemy, the caption after the stage.

#include "framework/modules/input/MInput.h"
#include "game/ui/UIPWriting.h"
#include "game/ui/UIWGameplay.h"
#include "platform/ui/Graphic.h"
#include "tests/game/jump/JumpScene.h"

#include <gtest/gtest.h>

namespace {

using namespace Platform;

struct ShootingTest : ::testing::Test {
    Ketch::Testing::JumpScene s;
    Ketch::Components::CEnemy* left = nullptr;
    Ketch::Components::CEnemy* right = nullptr;
    std::vector<Vec3> shots;
    int stops = 0;
    Rx::DisposableBag bag;

    void SetUp() override {
        s.MakePlayer();
        left = &s.Enemy("Left", {-2, 0, 10});
        right = &s.Enemy("Right", {2, 0, 10});
        s.shooter->ShootFastBulletToPoint.Subscribe([this](const Vec3& p) { shots.push_back(p); }).AddTo(bag);
        s.jump->StopShootingStage.Subscribe([this] { ++stops; }).AddTo(bag);
        s.rt.StepSeconds(1.1);
        s.Sees(&left->Object());
    }
    void Tap(const Vec3& world) { s.input->OnTapWithPosition.OnNext(s.ScreenOf(world)); }
    static Vec3 Body(const Ketch::Components::CEnemy& e) {
        return e.GetTransform().Position() + Vec3(0, 0.9f, 0);
    }
    static Vec3 Head(const Ketch::Components::CEnemy& e) {
        return e.GetTransform().Position() + Vec3(0, 1.65f, 0);
    }
    int ShownMarks() {
        int n = 0;
        for (auto& mark : Ketch::UI::UIAuthoring::Marks(s.Get<Ketch::UI::UIWGameplay>()))
            if (mark && mark->Object().ActiveSelf()) ++n;
        return n;
    }
};

TEST_F(ShootingTest, TenthMarkEndsTheStageAndTheMarksAreFiredInTurn) {
    ASSERT_TRUE(s.JumpToStage());
    s.input->OnTapWithPosition.OnNext({270, 955}); // the sky: no mark
    Tap(Body(*left));
    Tap(Body(*left)); // the same enemy again: counted once
    for (int i = 0; i < 7; ++i)
        Tap(Vec3(0, 0, 6)); // the ground
    EXPECT_EQ(s.jump->EnemiesTargettedCount.Value(), 1);
    EXPECT_TRUE(s.jump->InShootingMode.Value());
    EXPECT_TRUE(shots.empty()) << "marks wait for the stage's end";
    EXPECT_GT(ShownMarks(), 0);
    Tap(Body(*right)); // the tenth
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(s.jump->InShootingMode.Value()) << "the tenth mark ends the stage at once";
    EXPECT_EQ(s.jump->EnemiesTargettedCount.Value(), 2);
    EXPECT_EQ(ShownMarks(), 0);
    ASSERT_EQ(shots.size(), 1u) << "the first shot goes at once";
    EXPECT_NEAR(shots[0].x, -2.0f, 0.5f);
    s.StepToLanding();
    s.rt.StepSeconds(1.0);
    ASSERT_EQ(shots.size(), 10u);
    EXPECT_NEAR(shots[9].x, 2.0f, 0.5f) << "in tap order";
}

TEST_F(ShootingTest, HeadshotsCountOncePerEnemyAndShowTheCaption) {
    ASSERT_TRUE(s.JumpToStage());
    Tap(Head(*left));
    Tap(Head(*left));
    EXPECT_EQ(s.jump->HeadshotsCount, 1);
    Tap(Head(*right));
    Tap(Body(*right));
    EXPECT_EQ(s.jump->HeadshotsCount, 2);
    s.jump->StopShootingStage.OnNext();
    s.StepToLanding();
    auto& writing = s.Get<Ketch::UI::UIPWriting>();
    EXPECT_TRUE(writing.IsVisible());
    EXPECT_EQ(Ketch::UI::UIAuthoring::Text(writing)->GetText(), "HEADSHOT!\nX2");
}

TEST(HeadshotCaption, ByCount) {
    using Ketch::Systems::ESPlayerShotJumpShooting;
    EXPECT_EQ(ESPlayerShotJumpShooting::HeadshotCaption("HEADSHOT!", 0), "");
    EXPECT_EQ(ESPlayerShotJumpShooting::HeadshotCaption("HEADSHOT!", 1), "HEADSHOT!");
    EXPECT_EQ(ESPlayerShotJumpShooting::HeadshotCaption("HEADSHOT!", 3), "HEADSHOT!\nX3");
}

TEST_F(ShootingTest, WithoutShotOnJumpEndEveryMarkFiresAtOnceAndNoScreenMarks) {
    s.Core().ShotOnJumpEnd = false;
    ASSERT_TRUE(s.JumpToStage());
    // A mark left from before must stay: nothing shows or clears marks in this mode.
    s.Get<Ketch::UI::UIWGameplay>().ShowShotMarkAt({0.1f, 0.1f});
    Tap(Body(*left));
    Tap(Body(*right));
    EXPECT_EQ(shots.size(), 2u);
    EXPECT_EQ(ShownMarks(), 1);
    s.jump->StopShootingStage.OnNext();
    s.rt.StepSeconds(1.0);
    EXPECT_EQ(shots.size(), 2u);
    EXPECT_EQ(ShownMarks(), 1);
}

TEST_F(ShootingTest, TutorialTapsAfterTheLastMarkAskToStopAgain) {
    s.jump->TutorialJump = true;
    s.jump->MaxShots = 2;
    int firedAll = 0;
    s.jump->FiredAllBullets.Subscribe([&] { ++firedAll; }).AddTo(bag);
    ASSERT_TRUE(s.JumpToStage());
    s.jump->DontShoot = true;
    Tap(Body(*left));
    EXPECT_EQ(s.jump->EnemiesTargettedCount.Value(), 0) << "DontShoot: no mark";
    s.jump->DontShoot = false;
    Tap(Body(*left));
    Tap(Body(*right));
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(s.jump->InShootingMode.Value()) << "only the tutorial ends its stage";
    Tap(Body(*right));
    EXPECT_EQ(stops, 2);
    EXPECT_EQ(firedAll, 1);
    EXPECT_EQ(s.jump->EnemiesTargettedCount.Value(), 2);
}

} // namespace
