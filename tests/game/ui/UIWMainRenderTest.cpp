// Draws the content's main menu into a PNG (uiwmain.png in the working directory) and checks
// coarse properties of the picture.
#include "game/ui/UIWMain.h"
#include "tests/game/ui/GameUIScene.h"

#include "platform/ui/UIRendererGL.h"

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

    // A sky-like backdrop stands in for the level behind the menu.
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
    stbi_write_png("uiwmain.png", 540, 960, 4, flipped.data(), 540 * 4);

    auto at = [&](int x, int y) {
        const uint8_t* p = &rgba[size_t((y * 540 + x) * 4)];
        return Color(p[0], p[1], p[2], 255) / 255.0f;
    };
    auto whiteIn = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += glm::length(Vec3(at(x, y)) - Vec3(1.0f)) < 0.1f ? 1 : 0;
        return n;
    };
    EXPECT_GT(whiteIn(40, 250, 500, 310), 1500); // the caption, around a fifth up the screen
    EXPECT_GT(whiteIn(180, 870, 360, 925), 300); // the level label at the top
    EXPECT_GT(whiteIn(26, 870, 90, 925), 1000);  // the settings button at the top left
    // The coin, gold, at the top right.
    Color coin = at(540 - 24 - 145 + 8 + 21, 960 - 37 - 29);
    EXPECT_GT(coin.r, 0.9f);
    EXPECT_GT(coin.g, 0.6f);
    EXPECT_LT(coin.b, 0.4f);
}

} // namespace
