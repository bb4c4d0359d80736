// Draws the demo scene with GL in a hidden window and checks coarse facts of the picture. Needs
// a display (scripts/test.sh provides one with xvfb-run); skips without one.

#include "game/demos/RenderDemo.h"
#include "platform/app/WindowHost.h"
#include "platform/render/GlBackend.h"
#include "platform/render/Renderer.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Platform;
using namespace Platform::Render;
using namespace Ketch::Demos;

namespace {

Vec3 At(const Image& image, const Vec3& screen) {
    // Screen points count rows from the bottom; images from the top.
    glm::u8vec4 p = image.Pixel(int(screen.x), image.Height - 1 - int(screen.y));
    return Vec3(p) / 255.0f;
}

float Luminance(const Vec3& c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

class RenderScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no display; run under xvfb-run";
    }
    /// A hidden window with a GL 3.3 core context, or GLES 3.0 (the web build's API).
    void Start(bool es = false) {
        WindowConfig config{540, 960, "render test", false, false, true};
        config.OpenGlEs = es;
        _window = std::make_unique<WindowHost>(config);
        std::string error;
        ASSERT_TRUE(_window->Open(error)) << error;
        auto backend = GlBackend::Create(&error);
        ASSERT_NE(backend, nullptr) << error;
        _rt = std::make_unique<Testing::TestRuntime>();
        _renderer = std::make_unique<Renderer>(_rt->GetEngine(), std::move(backend));
        _renderer->SetSurfaceSizeSource([this] { return _window->FramebufferSize(); });
        RegisterRenderDemo(_rt->GetEngine());
        ASSERT_TRUE(_rt->GetEngine().LoadSceneNow(kRenderDemoScene));
    }
    void TearDown() override {
        _renderer.reset(); // GL objects go while the context is still there
        _rt.reset();
        _window.reset();
    }

    Image Shoot(int frames, const char* file) {
        _rt->Step(frames);
        Image image;
        EXPECT_TRUE(_renderer->ReadPixels(image));
        std::string error;
        EXPECT_TRUE(image.SavePng(file, &error)) << error; // beside the test, for a look
        return image;
    }
    Camera& MainCamera() { return *_renderer->MainCamera(); }
    Vec3 Screen(const Vec3& world) { return MainCamera().WorldToScreenPoint(world); }
    Vec3 Position(const char* name) { return _rt->GetEngine().FindObject(name)->GetTransform().Position(); }

    std::unique_ptr<WindowHost> _window;
    std::unique_ptr<Testing::TestRuntime> _rt;
    std::unique_ptr<Renderer> _renderer;
};

TEST_F(RenderScreenshotTest, DemoSceneShowsSkyLightAndFog) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const Image image = Shoot(30, "render_demo.png");
    ASSERT_EQ(image.Width, 540);
    ASSERT_EQ(image.Height, 960);
    EXPECT_LE(_renderer->Stats().DrawCalls, 30u);
    const Camera& camera = MainCamera();
    const Vec3 eye = camera.GetTransform().Position();

    // The sky darkens and turns bluer from the horizon up to the top of the screen.
    const Vec3 top = At(image, {270, 955, 0});
    const Vec3 nearHorizon = At(image, Screen(eye + 150.0f * glm::normalize(Vec3(0.0f, 0.03f, 1.0f))));
    EXPECT_LT(Luminance(top), Luminance(nearHorizon) - 0.08f);
    EXPECT_GT(top.b - top.r, nearHorizon.b - nearHorizon.r + 0.1f);

    // The crate's face towards the camera is lit, its side away from the sun is shaded.
    const Vec3 crate = Position("NearCrate");
    const Vec3 front = At(image, Screen(crate + Vec3(0.0f, 0.0f, -0.75f)));
    const Vec3 side = At(image, Screen(crate + Vec3(0.75f, 0.0f, -0.2f)));
    const Vec3 lid = At(image, Screen(crate + Vec3(0.0f, 0.75f, 0.0f)));
    EXPECT_GT(Luminance(front), Luminance(side) + 0.12f);
    EXPECT_GT(Luminance(lid), Luminance(side) + 0.12f);

    // The same face of the same crate material far down the track is washed towards the fog.
    const Vec3 fog = Vec3(_renderer->Settings().FogColor);
    const Vec3 farFront = At(image, Screen(Position("FarCrate") + Vec3(0.0f, 0.0f, -0.75f)));
    EXPECT_LT(glm::distance(farFront, fog), glm::distance(front, fog) - 0.15f);
    EXPECT_GT(_renderer->Settings().FogAmount(glm::distance(eye, Position("FarCrate"))), 0.3f);

    // Picking and drawing agree on where things are: the player's body is where the camera
    // query says, and things at +X are on the right.
    const Vec3 body = Position("Player") + Vec3(0.0f, 0.9f, 0.0f);
    const Vec3 blue = At(image, Screen(body));
    EXPECT_GT(blue.b, blue.r + 0.4f);
    EXPECT_GT(Screen(Position("Fountain")).x, 270.0f);
    const Ray ray = camera.ScreenPointToRay(Vec2(Screen(body)));
    EXPECT_LT(glm::length(glm::cross(ray.Direction, body - ray.Origin)) / glm::length(body - ray.Origin),
              1e-3f);
}

TEST_F(RenderScreenshotTest, FollowsTheSurfaceSize) {
    ASSERT_NO_FATAL_FAILURE(Start());
    _renderer->SetSurfaceSizeSource([] { return IVec2(320, 200); });
    const Image image = Shoot(2, "render_small.png");
    EXPECT_EQ(image.Width, 320);
    EXPECT_EQ(image.Height, 200);
    EXPECT_EQ(MainCamera().PixelSize(), IVec2(320, 200));
}

} // namespace

TEST_F(RenderScreenshotTest, TheSameProgramsRunOnGles3) {
    ASSERT_NO_FATAL_FAILURE(Start(true));
    const Image image = Shoot(10, "render_gles.png");
    const Vec3 blue = At(image, Screen(Position("Player") + Vec3(0.0f, 0.9f, 0.0f)));
    EXPECT_GT(blue.b, blue.r + 0.4f);
    const Vec3 top = At(image, {270, 955, 0});
    EXPECT_GT(top.b, top.r + 0.3f); // the sky
}
