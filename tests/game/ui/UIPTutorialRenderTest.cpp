// Draws the tutorial's tap hint with the finger pressed on a point and its ring spreading
// (uiptutorial.png in the working directory) and checks coarse properties of the picture.
#include "game/ui/UIPTutorFinger.h"
#include "game/ui/UIPTutorial.h"
#include "game/ui/UIWGameplay.h"
#include "platform/tasks/Routine.h"
#include "tests/game/ui/GameUIScene.h"
#include "tests/game/ui/UICapture.h"

#include "tests/support/GLWindow.h"
#include <gtest/gtest.h>

using namespace Platform;

namespace {

using Platform::Testing::GLWindow;

TEST(UIPTutorialRenderTest, TheFingerIsAWhiteOutlinedHandWithARingAtItsTip) {
    GLWindow gl(540, 960);
    if (!gl.window) GTEST_SKIP() << "no display for GL";
    UITest::GameUIScene scene(std::string(KETCH_SYSTEM_FONT_DIR) + "/DejaVuSans-Bold.ttf");
    ASSERT_TRUE(scene.manager);
    scene.ShowWindow<Ketch::UI::UIWGameplay>();
    auto& panel = scene.Get<Ketch::UI::UIPTutorial>();
    auto& finger = scene.Get<Ketch::UI::UIPTutorFinger>();
    panel.ShowTapVariant(); // nothing in sight: the finger is placed by hand below
    scene.rt.StepSeconds(0.5);
    // The fingertip at the screen's centre (canvas units are twice the pixels), shown, half released.
    Tasks::StartRoutine(finger, finger.Move(Vec2(540, 960), 0.0f));
    Tasks::StartRoutine(finger, finger.Fade(1.0f, 0.0f));
    Tasks::StartRoutine(finger, finger.TapRing(0.6f));
    scene.rt.StepSeconds(0.2);

    UITest::UICapture shot(scene.ui, "uiptutorial.png");
    auto white = [](Color c) { return glm::length(Vec3(c) - Vec3(1.0f)) < 0.08f; };
    auto dark = [](Color c) { return c.r < 0.35f && c.g < 0.4f && c.b < 0.5f; };
    EXPECT_GT(shot.CountIn(262, 400, 280, 478, white), 900) << "the index finger below the tip";
    EXPECT_GT(shot.CountIn(250, 380, 330, 480, dark), 150) << "its outline";
    // The ring spreads round the tip: white on the sky left of the finger, not beyond it.
    auto bright = [](Color c) { return c.r > 0.85f && c.g > 0.9f; };
    EXPECT_GT(shot.CountIn(205, 470, 250, 490, bright), 30);
    EXPECT_EQ(shot.CountIn(150, 470, 190, 490, bright), 0);
    EXPECT_GT(shot.CountIn(100, 70, 440, 125, white), 2000) << "the hint's text, low on the screen";
}

} // namespace
