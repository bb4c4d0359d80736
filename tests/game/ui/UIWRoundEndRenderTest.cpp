// Draws the content's round-end window after a win into a PNG (uiwroundend.png in the working
// directory) and checks coarse properties of the picture.
#include "tests/game/ui/GameUIScene.h"
#include "tests/game/ui/UICapture.h"

#include "tests/support/GLWindow.h"
#include <gtest/gtest.h>

using namespace Platform;

namespace {

TEST(UIWRoundEndRenderTest, WinShowsTitleRewardCoinAndAGreenContinueButton) {
    Testing::GLWindow gl(540, 960);
    if (!gl.window) GTEST_SKIP() << "no display for GL";
    UITest::GameUIScene scene(std::string(KETCH_SYSTEM_FONT_DIR) + "/DejaVuSans-Bold.ttf");
    ASSERT_TRUE(scene.manager);
    scene.data->LevelIndicator.SetValue(2);
    auto& window = scene.Get<Ketch::UI::UIWRoundEnd>();
    window.SetData(true, 30);
    scene.ShowWindow<Ketch::UI::UIWRoundEnd>(1.0);

    UITest::UICapture shot(scene.ui, "uiwroundend.png");
    auto countIn = [&](int x0, int y0, int x1, int y1, auto&& match) {
        return shot.CountIn(x0, y0, x1, y1, match);
    };
    auto white = [](Color c) { return glm::length(Vec3(c) - Vec3(1.0f)) < 0.1f; };
    auto gold = [](Color c) { return c.r > 0.9f && c.g > 0.6f && c.b < 0.45f; };
    EXPECT_GT(countIn(40, 770, 500, 850, white), 2000); // "LEVEL 3", large, near the top
    EXPECT_GT(countIn(40, 700, 500, 770, gold), 1500);  // "COMPLETED!" in gold below it
    EXPECT_GT(countIn(150, 615, 390, 690, gold), 1500); // the coin and "+30"
    // The continue button: green at its left end, its white caption in the middle.
    Color button = shot.At(270 - 145, 120);
    EXPECT_LT(button.r, 0.5f);
    EXPECT_GT(button.g, 0.7f);
    EXPECT_GT(countIn(160, 95, 380, 145, white), 800);
}

} // namespace
