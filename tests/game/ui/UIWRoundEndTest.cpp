/*
 * Plays the round-end window through a win and a loss, from the shown result to the return to the
 * main menu. Each case starts from the same money and level, presses the buttons several times and
 * compares the totals before and after the window has hidden. A separate test runs the confetti
 * alone on a bare runtime with game time stopped.
 */
#include "game/ui/UIConfetti.h"
#include "game/ui/UIWMain.h"
#include "tests/game/ui/GameUIScene.h"

using namespace Platform;
using Ketch::UI::UIAuthoring;
using Ketch::UI::UIWMain;
using Ketch::UI::UIWRoundEnd;

namespace {

// The reward is 30 in both cases but only a win pays it: 100 + 30 = 130, against an unchanged 100
// after a loss. The level indicator likewise moves from 4 to 5 only on a win.
struct RoundEndCase {
    bool won;
    int moneyAfter;     // from 100
    int indicatorAfter; // from 4
};

class UIWRoundEndTest : public ::testing::TestWithParam<RoundEndCase> {};

TEST_P(UIWRoundEndTest, ShowsTheResultPaysOnceOnTheFirstClickAndAdvancesTheLabelAfterHiding) {
    const RoundEndCase c = GetParam();
    UITest::GameUIScene scene;
    ASSERT_TRUE(scene.manager) << scene.rt.LogText();
    scene.data->Money.SetValue(100);
    scene.data->LevelIndicator.SetValue(4);
    auto& window = scene.Get<UIWRoundEnd>();
    window.SetData(c.won, 30);
    scene.ShowWindow<UIWRoundEnd>();
    ASSERT_TRUE(window.IsVisible());

    EXPECT_EQ(UIAuthoring::Variant(window, true)->ActiveSelf(), c.won);
    EXPECT_EQ(UIAuthoring::Variant(window, false)->ActiveSelf(), !c.won);
    EXPECT_EQ(UIAuthoring::RewardText(window)->GetText(), "+30");
    // The label adds one to the stored 4. It names the level just played, even on a win that will
    // raise the indicator later.
    EXPECT_EQ(UIAuthoring::LevelText(window, c.won)->GetText(), "LEVEL 5");
    auto* confetti = UIAuthoring::Particles(window)->GetComponent<Ketch::UI::UIConfetti>();
    ASSERT_TRUE(confetti);
    EXPECT_EQ(confetti->IsPlaying(), c.won);
    // The continue button is what the player (and autoplay) presses in both outcomes.
    ASSERT_TRUE(window.ContinueButton());
    EXPECT_TRUE(window.ContinueButton()->Object().ActiveInHierarchy());

    // The first click acts; later clicks of any of the buttons do nothing.
    window.ContinueButton()->Press();
    window.ContinueButton()->Press();
    UIAuthoring::NoThanks(window)->Press();
    // Three presses have been made by now, and a second payment would give 160. The money is due
    // at the click itself, before any time has passed.
    EXPECT_EQ(scene.data->Money.Value(), c.moneyAfter);

    // Gives the window time to hide and the menu to take its place. The indicator is read only
    // after that.
    scene.rt.StepSeconds(1.5);
    auto& menu = scene.Get<UIWMain>();
    EXPECT_EQ(scene.manager->CurrentWindow().Value().Get(), &menu);
    EXPECT_FALSE(window.IsVisible());
    EXPECT_EQ(scene.data->Money.Value(), c.moneyAfter);
    EXPECT_EQ(scene.data->LevelIndicator.Value(), c.indicatorAfter);
    EXPECT_EQ(scene.rt.Errors(), 0u) << scene.rt.LogText();
}

INSTANTIATE_TEST_SUITE_P(Outcomes, UIWRoundEndTest,
                         ::testing::Values(RoundEndCase{true, 130, 5}, RoundEndCase{false, 100, 4}),
                         [](const auto& info) { return info.param.won ? "Win" : "Loss"; });

TEST(UIConfettiTest, FliesOnRealTimeAndEndsWhileTheGameStandsStill) {
    Testing::TestRuntime rt;
    auto& o = rt.Create("Confetti");
    o.AddComponent<Platform::UI::RectTransform>();
    auto& confetti = o.AddComponent<Ketch::UI::UIConfetti>();
    ASSERT_GT(confetti.PieceCount(), 0u);
    rt.SetTimeScale(0.0f);
    confetti.Play();
    rt.StepSeconds(0.5);
    EXPECT_TRUE(confetti.IsPlaying());
    // The first child stands in for all the pieces, both for the movement and for being switched
    // off at the end.
    auto* piece = o.GetTransform().Children().front()->Object().GetComponent<Platform::UI::RectTransform>();
    EXPECT_NE(piece->AnchoredPosition, Vec2(0.0f)); // moved although game time stands still
    // After 3.5 real seconds the burst must have ended by itself, although not a moment of game
    // time has passed.
    rt.StepSeconds(3.0);
    EXPECT_FALSE(confetti.IsPlaying());
    EXPECT_FALSE(piece->Object().ActiveSelf());
}

} // namespace
