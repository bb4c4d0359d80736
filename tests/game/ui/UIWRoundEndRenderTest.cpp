// Draws the content's round-end window after a win into a PNG (uiwroundend.png in the working
// directory) and checks coarse properties of the picture.
#include "platform/ui/UIRendererGL.h"
#include "tests/game/ui/GameUIScene.h"

#include "tests/support/GLWindow.h"
#include <gtest/gtest.h>

#include <stb_image_write.h>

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

    Platform::UI::UIRendererGL renderer;
    glClearColor(0.55f, 0.78f, 0.95f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    scene.ui.Layout();
    renderer.Draw(scene.ui.BuildDrawLists(), {540, 960});
    std::vector<uint8_t> rgba(540 * 960 * 4);
    glReadPixels(0, 0, 540, 960, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<uint8_t> flipped(rgba.size());
    for (int y = 0; y < 960; ++y)
        std::copy_n(&rgba[size_t((959 - y) * 540 * 4)], 540 * 4, &flipped[size_t(y * 540 * 4)]);
    stbi_write_png("uiwroundend.png", 540, 960, 4, flipped.data(), 540 * 4);

    // Pixels from the bottom left; the canvas is twice the screen.
    auto at = [&](int x, int y) {
        const uint8_t* p = &rgba[size_t((y * 540 + x) * 4)];
        return Color(p[0], p[1], p[2], 255) / 255.0f;
    };
    auto countIn = [&](int x0, int y0, int x1, int y1, auto&& match) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += match(at(x, y)) ? 1 : 0;
        return n;
    };
    auto white = [](Color c) { return glm::length(Vec3(c) - Vec3(1.0f)) < 0.1f; };
    auto gold = [](Color c) { return c.r > 0.9f && c.g > 0.6f && c.b < 0.45f; };
    EXPECT_GT(countIn(40, 700, 500, 785, white), 2000); // "LEVEL 3", large, in the upper part
    EXPECT_GT(countIn(40, 620, 500, 700, gold), 1500);  // "COMPLETED!" in gold below it
    EXPECT_GT(countIn(150, 500, 390, 580, gold), 1500); // the coin and "+30"
    // The continue button: green at its left end, its white caption in the middle.
    Color button = at(270 - 145, 200);
    EXPECT_LT(button.r, 0.5f);
    EXPECT_GT(button.g, 0.7f);
    EXPECT_GT(countIn(160, 175, 380, 225, white), 800);
}

} // namespace
