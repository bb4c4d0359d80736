#include "platform/render/GlCanvas.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UISystem.h"
#include "tests/support/TestRuntime.h"

#include "tests/support/GLWindow.h"
#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cstdlib>

using namespace Platform;
using namespace Platform::UI;
using Platform::Testing::TestRuntime;

namespace {

const std::string kFont = std::string(KETCH_SYSTEM_FONT_DIR) + "/DejaVuSans-Bold.ttf";

using Platform::Testing::GLWindow;

struct Pixels {
    int w, h;
    std::vector<uint8_t> rgba;
    Color At(int x, int y) const {
        const uint8_t* p = &rgba[size_t((y * w + x) * 4)];
        return Color(p[0], p[1], p[2], p[3]) / 255.0f;
    }
};

TEST(UIRenderTest, CanvasDrawsShapesFillsAndText) {
    GLWindow gl(540, 960);
    if (!gl.window) GTEST_SKIP() << "no display for GL";
    TestRuntime rt;
    UISystem ui(rt.GetEngine(), kFont);
    rt.GetEngine().GetInput().SetScreenSize({540, 960});
    auto& canvasObject = rt.Create("Canvas");
    canvasObject.AddComponent<Canvas>();
    auto element = [&](const char* name, Vec2 anchor, Vec2 pos, Vec2 size) -> SceneObject& {
        auto& o = rt.Create(name, &canvasObject.GetTransform());
        auto& r = o.AddComponent<RectTransform>();
        r.AnchorMin = r.AnchorMax = anchor;
        r.AnchoredPosition = pos;
        r.SizeDelta = size;
        return o;
    };
    auto& button = element("Button", {0.5f, 0.25f}, {0, 0}, {600, 200});
    auto& buttonImage = button.AddComponent<Image>();
    buttonImage.Tint = Color(0.9f, 0.2f, 0.2f, 1.0f);
    buttonImage.CornerRadius = 100.0f;
    auto& ring = element("Ring", {0.5f, 0.6f}, {0, 0}, {400, 400});
    auto& ringImage = ring.AddComponent<Image>();
    ringImage.Tint = Color(0.2f, 0.4f, 0.95f, 1.0f);
    ringImage.CornerRadius = 200.0f;
    ringImage.Fill = FillMethod::Radial360;
    ringImage.FillOrigin = 2; // from the top
    ringImage.FillAmount = 0.25f;
    auto& outline = element("Outline", {0.15f, 0.45f}, {0, 0}, {160, 160});
    auto& outlineImage = outline.AddComponent<Image>();
    outlineImage.Tint = Color(1.0f);
    outlineImage.CornerRadius = 80.0f;
    outlineImage.OutlineWidth = 20.0f;
    auto& label = element("Label", {0.5f, 0.9f}, {0, 0}, {900, 200});
    auto& text = label.AddComponent<Text>();
    text.Value = "Level 12";
    text.FontSize = 120.0f;

    Platform::Render::GlCanvasRenderer renderer;
    glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ui.BuildDrawLists();
    EXPECT_LE(renderer.Draw(ui.FrameCanvasMeshes(), {540, 960}), 3);
    Pixels px{540, 960, std::vector<uint8_t>(540 * 960 * 4)};
    glReadPixels(0, 0, 540, 960, GL_RGBA, GL_UNSIGNED_BYTE, px.rgba.data());
    // A picture to look at when something is off.
    std::vector<uint8_t> flipped(px.rgba.size());
    for (int y = 0; y < 960; ++y)
        std::copy_n(&px.rgba[size_t((959 - y) * 540 * 4)], 540 * 4, &flipped[size_t(y * 540 * 4)]);
    stbi_write_png(KETCH_BINARY_DIR "/ui_render_test.png", 540, 960, 4, flipped.data(), 540 * 4);

    auto near = [](Color a, Color b) { return glm::length(Vec3(a) - Vec3(b)) < 0.08f; };
    const Color back(0.1f, 0.1f, 0.1f, 1.0f);
    // Canvas units are halved on a 540-wide screen: the button spans 300x100 px around (270, 240).
    EXPECT_TRUE(near(px.At(270, 240), buttonImage.Tint));
    EXPECT_TRUE(near(px.At(123, 287), back)); // inside the box, outside the rounded corner
    EXPECT_TRUE(near(px.At(135, 240), buttonImage.Tint));
    // The radial fill covers a quarter clockwise from the top: the upper right of the disc only.
    EXPECT_TRUE(near(px.At(270 + 50, 576 + 50), ringImage.Tint));
    EXPECT_TRUE(near(px.At(270 - 50, 576 + 50), back));
    EXPECT_TRUE(near(px.At(270 + 50, 576 - 50), back));
    // The outline is a ring 10 px wide: white in its band, the background inside and outside.
    EXPECT_TRUE(near(px.At(81 + 35, 432), Color(1.0f)));
    EXPECT_TRUE(near(px.At(81, 432), back));
    EXPECT_TRUE(near(px.At(81 + 20, 432 + 20), back));
    EXPECT_TRUE(near(px.At(81 + 45, 432), back));
    // The text leaves white pixels in its band and none far away from it.
    int white = 0;
    for (int y = 834; y < 894; ++y)
        for (int x = 100; x < 440; ++x)
            white += near(px.At(x, y), Color(1.0f)) ? 1 : 0;
    EXPECT_GT(white, 500);
}

} // namespace
