// Draws the content's main menu into a PNG (uiwmain.png in the working directory) and checks
// coarse properties of the picture.
#include "game/ui/UIWMain.h"
#include "tests/game/ui/GameUIScene.h"
#include "tests/game/ui/UICapture.h"

#include "tests/support/GLWindow.h"
#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cstdlib>

using namespace Platform;

namespace {

using Platform::Testing::GLWindow;

TEST(UIWMainRenderTest, MenuDrawsCaptionIndicatorsAndButton) {
    GLWindow gl(540, 960);
    if (!gl.window) GTEST_SKIP() << "no display for GL";
    UITest::GameUIScene scene(std::string(KETCH_SYSTEM_FONT_DIR) + "/DejaVuSans-Bold.ttf");
    ASSERT_TRUE(scene.manager);
    scene.ShowWindow<Ketch::UI::UIWMain>();

    UITest::UICapture shot(scene.ui, "uiwmain.png");
    auto white = [](Color c) { return glm::length(Vec3(c) - Vec3(1.0f)) < 0.1f; };
    auto whiteIn = [&](int x0, int y0, int x1, int y1) { return shot.CountIn(x0, y0, x1, y1, white); };
    EXPECT_GT(whiteIn(40, 550, 500, 605), 1500); // the call to tap, above the middle
    auto gold = [](Color c) { return c.r > 0.9f && c.g > 0.7f && c.b < 0.5f; };
    EXPECT_GT(shot.CountIn(120, 770, 420, 850, gold), 3000); // the title under the top row
    EXPECT_GT(whiteIn(180, 870, 360, 925), 300);             // the level label at the top
    EXPECT_GT(whiteIn(26, 870, 90, 925), 1000);              // the settings button at the top left
    // The coin, gold, at the top right.
    Color coin = shot.At(540 - 24 - 145 + 8 + 21, 960 - 37 - 29);
    EXPECT_GT(coin.r, 0.9f);
    EXPECT_GT(coin.g, 0.6f);
    EXPECT_LT(coin.b, 0.4f);
}

} // namespace
