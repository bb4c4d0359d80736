/*
 * Exercises single game panels and windows by their component state rather than their pixels. Most
 * tests build a fresh GameUIScene, change its data or input or call the panel directly, then read
 * texts, fills, positions and active flags through UIAuthoring or by object name. Bound values are
 * read straight after SetValue, while animated ones are read after StepSeconds. Positions set in
 * screen pixels come back doubled, because the canvas has two units per pixel. The safe area test
 * needs no scene and registers its own device on a bare runtime instead.
 */
#include "game/ui/UIPLevelIndicator.h"
#include "game/ui/UIPMoneyIndicator.h"
#include "game/ui/UIPWriting.h"
#include "game/ui/UISafeArea.h"
#include "game/ui/UIWMain.h"
#include "platform/device/DeviceServices.h"
#include "tests/game/ui/GameUIScene.h"

using namespace Platform;
using namespace Ketch::UI;

namespace {

TEST(UIPRoundProgressTest, ClampsAndTruncatesThePercentage) {
    UITest::GameUIScene scene;
    ASSERT_TRUE(scene.manager) << scene.rt.LogText();
    auto& panel = scene.Get<UIPRoundProgress>();
    struct Case {
        float progress, fill;
        const char* text;
    };
    // The text is truncated, not rounded: 0.999 gives 99.9, shown as "99%", so "100%" appears only
    // for a full bar. Values outside 0 to 1 are clamped for both fill and text, so 1.5 fills to 1
    // and -0.2 to 0.
    for (Case c : {Case{0.999f, 0.999f, "99%"}, Case{1.5f, 1.0f, "100%"}, Case{-0.2f, 0.0f, "0%"},
                   Case{0.5f, 0.5f, "50%"}}) {
        panel.SetProgress(c.progress);
        EXPECT_FLOAT_EQ(UIAuthoring::Fill(panel)->FillAmount, c.fill) << c.progress;
        EXPECT_EQ(UIAuthoring::Percent(panel)->GetText(), c.text) << c.progress;
    }
}

TEST(UIWGameplayTest, PlacesMarksInScreenFractionsAndShowsNothingOnceThePoolIsUsedUp) {
    UITest::GameUIScene scene;
    ASSERT_TRUE(scene.manager) << scene.rt.LogText();
    auto& window = scene.Get<UIWGameplay>();
    scene.ShowWindow<UIWGameplay>();
    const auto& marks = UIAuthoring::Marks(window);
    // With fewer than two marks the filling loop below would not run and the test would prove
    // little.
    ASSERT_GE(marks.size(), 2u);
    // The canvas is 1080 x 1920 units on a 540 x 960 screen.
    window.ShowShotMarkAt({0.25f, 0.5f});
    EXPECT_TRUE(marks[0]->Object().ActiveSelf());
    // The fraction is scaled by the canvas size: 0.25 * 1080 = 270 and 0.5 * 1920 = 960.
    EXPECT_EQ(marks[0]->AnchoredPosition, Vec2(270.0f, 960.0f));
    // The first call took mark 0, so size - 1 more calls use up exactly the rest of the pool.
    for (size_t i = 1; i < marks.size(); ++i)
        window.ShowShotMarkAt({0.9f, 0.9f});
    window.ShowShotMarkAt({0.1f, 0.1f}); // the pool is used up
    for (const auto& mark : marks)
        EXPECT_TRUE(mark->Object().ActiveSelf());
    // A recycled first mark would now stand at (108, 192). Its old position shows that the extra
    // request was dropped instead of moving it.
    EXPECT_EQ(marks[0]->AnchoredPosition, Vec2(270.0f, 960.0f));
    // Hiding (and showing again) clears them.
    Tasks::RunParallel(scene.manager->ShowWindow<UIWMain>());
    scene.rt.StepSeconds(1.0);
    for (const auto& mark : marks)
        EXPECT_FALSE(mark->Object().ActiveSelf());
}

TEST(UIPShotJumpTimeTest, DrainsOverRealSecondsAtASlowTimeScale) {
    UITest::GameUIScene scene;
    ASSERT_TRUE(scene.manager) << scene.rt.LogText();
    auto& panel = scene.Get<UIPShotJumpTime>();
    Tasks::RunParallel(scene.manager->ShowPanel(panel));
    // At this scale one real second is only 0.05 game seconds. A drain on game time would still
    // show 0.975 after the first step below, so the expected 0.5 proves that the bar follows real
    // time.
    scene.rt.SetTimeScale(0.05f);
    panel.BindDuration(2.0f);
    EXPECT_FLOAT_EQ(UIAuthoring::Fill(panel)->FillAmount, 1.0f);
    scene.rt.StepSeconds(1.0);
    EXPECT_NEAR(UIAuthoring::Fill(panel)->FillAmount, 0.5f, 0.02f);
    // The total is now 2.05 seconds, a little past the bound 2, so the fill has to stop at exactly
    // zero and not go below it.
    scene.rt.StepSeconds(1.05);
    EXPECT_FLOAT_EQ(UIAuthoring::Fill(panel)->FillAmount, 0.0f);
    // A second jump starts from full again.
    panel.BindDuration(1.0f);
    EXPECT_FLOAT_EQ(UIAuthoring::Fill(panel)->FillAmount, 1.0f);
}

TEST(UIPSettingsTest, FoldsUpOnEveryShowAndTogglesTheSoundWithItsIcon) {
    UITest::GameUIScene scene;
    ASSERT_TRUE(scene.manager) << scene.rt.LogText();
    scene.ShowWindow<UIWMain>();
    auto& settings = scene.Get<UIPSettings>();
    ASSERT_TRUE(settings.IsVisible());
    SceneObject* opened = UIAuthoring::OpenedPart(settings);
    EXPECT_FALSE(opened->ActiveSelf());
    UIAuthoring::SettingsButton(settings)->Press();
    EXPECT_TRUE(opened->ActiveSelf());
    EXPECT_TRUE(settings.IsOpened());

    // The colour is sampled while the sound is still on, so it serves as the reference for both
    // the change and the return.
    const Color on = UIAuthoring::SoundIcon(settings)->GetColor();
    UIAuthoring::SoundButton(settings)->Press();
    EXPECT_FALSE(scene.data->SoundEnabled.Value());
    EXPECT_NE(UIAuthoring::SoundIcon(settings)->GetColor(), on);
    UIAuthoring::SoundButton(settings)->Press();
    EXPECT_TRUE(scene.data->SoundEnabled.Value());
    EXPECT_EQ(UIAuthoring::SoundIcon(settings)->GetColor(), on);

    // Gameplay does not list the settings; back in the menu they start folded.
    scene.ShowWindow<UIWGameplay>();
    EXPECT_FALSE(settings.IsVisible());
    scene.ShowWindow<UIWMain>();
    EXPECT_TRUE(settings.IsVisible());
    EXPECT_FALSE(opened->ActiveSelf());
    EXPECT_FALSE(settings.IsOpened());
}

TEST(UIPIndicatorsTest, FollowTheLevelAndTheMoneyWhileShown) {
    UITest::GameUIScene scene;
    ASSERT_TRUE(scene.manager) << scene.rt.LogText();
    // The stored level counts from zero and the label adds one, so 4 reads "LEVEL 5". Setting it
    // before the window is shown checks that the panel picks up a value that is already there.
    scene.data->LevelIndicator.SetValue(4);
    scene.ShowWindow<UIWMain>();
    // An object that is not found yields a "missing ..." string, so the comparison fails with a
    // readable message instead of dereferencing null.
    auto text = [&](const char* path) {
        SceneObject* o = scene.rt.GetEngine().FindObject(path);
        return o ? o->GetComponent<Platform::UI::Text>()->GetText() : std::string("missing ") + path;
    };
    EXPECT_EQ(text("LevelText"), "LEVEL 5");
    EXPECT_EQ(text("MoneyText"), "0");
    scene.data->Money.SetValue(1250);
    scene.data->LevelIndicator.SetValue(5);
    EXPECT_EQ(text("LevelText"), "LEVEL 6");
    // Money that comes in counts up once the paid coins reach the counter, then stands.
    EXPECT_EQ(text("MoneyText"), "0");
    scene.rt.StepSeconds(0.8);
    // At 0.8 seconds the count must be under way but unfinished, hence the open range between 0
    // and 1250. By 1.4 seconds in total it must have landed on the exact sum.
    const int halfway = std::stoi(text("MoneyText"));
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 1250);
    scene.rt.StepSeconds(0.6);
    EXPECT_EQ(text("MoneyText"), "1250");
    // Money spent shows at once.
    scene.data->Money.SetValue(200);
    EXPECT_EQ(text("MoneyText"), "200");
}

// The parameter is true for the dynamic joystick and false for the static one.
class UIPJoystickTest : public ::testing::TestWithParam<bool> {};

TEST_P(UIPJoystickTest, AppearsUnderTheThumbAndMovesTheHandleByHalfTheZonePerUnit) {
    const bool dynamic = GetParam();
    UITest::GameUIScene scene;
    ASSERT_TRUE(scene.manager) << scene.rt.LogText();
    auto& panel = scene.Get<UIPJoystick>();
    UIAuthoring::SetDynamic(panel, dynamic);
    scene.ShowWindow<UIWGameplay>();
    ASSERT_TRUE(panel.IsVisible());
    UIElementJoystick& joystick = *panel.Joystick();
    EXPECT_FALSE(joystick.IsShown());

    // Each variant listens to its own three input values. Picking them here lets both run through
    // the same checks.
    auto& in = *scene.input;
    auto& active = dynamic ? in.DynamicJoystickInputActive : in.StaticJoystickInputActive;
    auto& start = dynamic ? in.DynamicJoystickInputStartPoint : in.StaticJoystickInputStartPoint;
    auto& current = dynamic ? in.CurrentDynamicJoystickInput : in.CurrentStaticJoystickInput;
    // The start point is set before the active flag, so the joystick already has its place when it
    // appears: (200, 300) pixels become (400, 600) units.
    start.SetValue({200.0f, 300.0f}); // screen pixels; half as many canvas units
    active.SetValue(true);
    scene.rt.Step();
    scene.ui.Layout();
    EXPECT_TRUE(joystick.IsShown());
    EXPECT_EQ(UIAuthoring::Base(joystick)->AnchoredPosition, Vec2(400.0f, 600.0f));
    const float h = UIAuthoring::Zone(joystick)->LocalRect().Size().y;
    // A zone of zero height would make the handle checks below compare zero with zero and pass
    // without proving anything.
    ASSERT_GT(h, 0.0f);
    current.SetValue({1.0f, 0.0f});
    EXPECT_EQ(UIAuthoring::Handle(joystick)->AnchoredPosition, Vec2(h / 2, 0.0f));
    // Half a unit of input moves the handle by half of h / 2, which is h / 4, with the sign kept
    // on each axis.
    current.SetValue({-0.5f, 0.5f});
    EXPECT_EQ(UIAuthoring::Handle(joystick)->AnchoredPosition, Vec2(-h / 4, h / 4));
    // The base is drawn under the thumb: its centre is the start point on screen.
    scene.ui.Layout();
    // CanvasRect is in canvas units, so halving its centre brings it back to the pixels in which
    // the start point was given.
    Vec2 centre = UIAuthoring::Base(joystick)->CanvasRect().Centre() * 0.5f;
    EXPECT_NEAR(centre.x, 200.0f, 0.5f);
    EXPECT_NEAR(centre.y, 300.0f, 0.5f);
    active.SetValue(false);
    EXPECT_FALSE(joystick.IsShown());
}

// The name for false fits because a static joystick without the preset anchor also waits for the
// first touch, which is why both variants can share one test body.
INSTANTIATE_TEST_SUITE_P(Variants, UIPJoystickTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Dynamic" : "StaticOnFirstTouch"; });

// With the preset anchor the joystick stays visible before, during and after a touch, so a release
// shows only in the handle returning to the centre. The parameterised suite runs under the prefix
// "Variants/", so the shared suite name does not clash.
TEST(UIPJoystickTest, StaticAtThePresetAnchorShowsAtOnceAndCentresTheHandleOnRelease) {
    UITest::GameUIScene scene;
    ASSERT_TRUE(scene.manager) << scene.rt.LogText();
    auto& panel = scene.Get<UIPJoystick>();
    UIAuthoring::SetDynamic(panel, false);
    Loomwork::Modules::Input::MInputSettings::UsePresetAnchor(*scene.input, true);
    scene.input->StaticJoystickInputStartPoint.SetValue({270.0f, 180.0f});
    scene.ShowWindow<UIWGameplay>();
    UIElementJoystick& joystick = *panel.Joystick();
    EXPECT_TRUE(joystick.IsShown()); // before any touch
    EXPECT_EQ(UIAuthoring::Base(joystick)->AnchoredPosition, Vec2(540.0f, 360.0f));
    scene.input->StaticJoystickInputActive.SetValue(true);
    scene.input->CurrentStaticJoystickInput.SetValue({0.0f, 1.0f});
    EXPECT_GT(UIAuthoring::Handle(joystick)->AnchoredPosition.y, 0.0f);
    scene.input->StaticJoystickInputActive.SetValue(false);
    EXPECT_TRUE(joystick.IsShown());
    EXPECT_EQ(UIAuthoring::Handle(joystick)->AnchoredPosition, Vec2(0.0f));
}

TEST(UIPWritingTest, PopsUpWithTheCaptionAndHidesByItself) {
    UITest::GameUIScene scene;
    ASSERT_TRUE(scene.manager) << scene.rt.LogText();
    scene.ShowWindow<UIWGameplay>();
    auto& writing = scene.Get<UIPWriting>();
    Tasks::RunParallel(writing.Show("HEADSHOT\nX2")); // a literal, as callers write it
    // Half a second is long enough for the pop to settle at full scale but too short for the
    // caption to hide. After two seconds in total it must be gone without any call to hide it.
    scene.rt.StepSeconds(0.5);
    EXPECT_TRUE(writing.IsVisible());
    SceneObject* text = scene.rt.GetEngine().FindObject("Writing");
    ASSERT_TRUE(text);
    EXPECT_NEAR(text->GetTransform().LocalScale().x, 1.0f, 1e-3f);
    // The text sits on the first child of the scaled object, not on that object itself.
    EXPECT_EQ(text->GetTransform().Children().front()->Object().GetComponent<Platform::UI::Text>()->GetText(),
              "HEADSHOT\nX2");
    scene.rt.StepSeconds(1.5);
    EXPECT_FALSE(writing.IsVisible());
    EXPECT_EQ(scene.rt.Errors(), 0u) << scene.rt.LogText();
}

TEST(UISafeAreaTest, AnchorsAtTheSafeAreaAndRemovesItselfWithoutARectangle) {
    Testing::TestRuntime rt;
    Device::DesktopDevice device(true, "com.example.ketch", 540, 960);
    device.SetSafeArea({0, 40, 540, 880}); // a notch at the top, a home bar at the bottom
    rt.GetEngine().SetService<Device::DeviceServices>(&device);
    auto& fitted = rt.Create("Fitted");
    auto& rect = fitted.AddComponent<Platform::UI::RectTransform>();
    fitted.AddComponent<UISafeArea>();
    // The safe area is x, y, width, height in pixels from the bottom left. Its top edge is 40 +
    // 880 = 920, which leaves 40 pixels for the notch. The anchors are right as soon as the
    // component is added, before any step.
    EXPECT_EQ(rect.AnchorMin, Vec2(0.0f, 40.0f / 960.0f));
    EXPECT_EQ(rect.AnchorMax, Vec2(1.0f, 920.0f / 960.0f));
    // A rotated phone: the notch moves to the left.
    device.SetScreenSize(960, 540);
    device.SetSafeArea({60, 0, 900, 540});
    // A changed screen is picked up on the next frame, so size and safe area are both set before
    // this step. The right edge is then 60 + 900 = 960, an anchor of 1.
    rt.Step();
    EXPECT_EQ(rect.AnchorMin, Vec2(60.0f / 960.0f, 0.0f));
    EXPECT_EQ(rect.AnchorMax, Vec2(1.0f, 1.0f));

    auto& bare = rt.Create("Bare");
    bare.AddComponent<UISafeArea>();
    EXPECT_EQ(rt.Errors("Cannot apply safe area - no Layoutbox found."), 1u) << rt.LogText();
    // The error is logged when the component is added, but the object's removal is only checked
    // after a frame has run.
    rt.Step();
    EXPECT_EQ(rt.GetEngine().FindObject("Bare"), nullptr);
    // The device is declared after the runtime and so is destroyed first. Clearing the service
    // keeps the engine from holding a dangling pointer during its own teardown.
    rt.GetEngine().SetService<Device::DeviceServices>(nullptr);
}

} // namespace
