// Draws the character demo with GL in a hidden window and checks that the characters show in
// their colours. Needs a display (scripts/test.sh provides one with xvfb-run); skips without one.

#include "game/characters/HumanoidSkeleton.h"
#include "game/demos/CharacterDemo.h"
#include "platform/app/WindowHost.h"
#include "platform/render/Camera.h"
#include "platform/render/GlBackend.h"
#include "platform/render/Renderer.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Platform;
using namespace Platform::Animation;
using namespace Platform::Render;
using namespace Ketch::Characters;
using namespace Ketch::Demos;

namespace {

TEST(CharacterScreenshotTest, TheRunningPlayerShowsInBlueAndTheEnemiesInRed) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display; run under xvfb-run";
    // The window is declared outside the inner block, so its GL context outlives the renderer and
    // the GL objects it owns.
    WindowHost window(WindowConfig{540, 960, "character test", false, false, true});
    std::string error;
    ASSERT_TRUE(window.Open(error)) << error;
    // Created after the window is open, because GL calls need a current context.
    auto backend = GlBackend::Create(&error);
    ASSERT_NE(backend, nullptr) << error;
    Image image;
    {
        Testing::TestRuntime rt;
        Renderer renderer(rt.GetEngine(), std::move(backend));
        // The renderer asks for the size through this callback, which holds the window by
        // reference; the window lives longer than the renderer.
        renderer.SetSurfaceSizeSource([&] { return window.FramebufferSize(); });
        RegisterCharacterDemo(rt.GetEngine());
        ASSERT_TRUE(rt.GetEngine().LoadSceneNow(kCharacterDemoScene));
        rt.Step(90); // running
        ASSERT_TRUE(renderer.ReadPixels(image));
        EXPECT_TRUE(image.SavePng("character_demo.png", &error)) << error; // beside the test, for a look

        auto colourAt = [&](const Vec3& world) {
            // A positive z means that the point is in front of the camera; behind it, the screen
            // position would be meaningless.
            Vec3 s = renderer.MainCamera()->WorldToScreenPoint(world);
            EXPECT_GT(s.z, 0.0f);
            // Screen y counts from the bottom and image rows from the top: in an image 960 high, y
            // = 0 reads row 959.
            glm::u8vec4 p = image.Pixel(int(s.x), image.Height - 1 - int(s.y));
            return Vec3(p) / 255.0f;
        };
        Engine& e = rt.GetEngine();
        Transform& player = *e.FindObject("Player")->GetTransform().Find("Body/Hips/UpperBody/Spine/Chest");
        // Samples a point 0.12 in front of the chest bone and 0.09 above it, to hit the shirt and
        // not the inside of the body.
        const Vec3 chest = colourAt(player.TransformPoint({0, 0.09f, 0.12f}));
        EXPECT_GT(chest.b, chest.r + 0.3f) << "the player's shirt";
        int red = 0;
        e.ForEachObject([&](SceneObject& o) {
            // Returning from the callback skips just this object; the walk over the others goes
            // on.
            if (o.Name() != "Enemy") return;
            Transform& enemyChest = *o.GetTransform().Find("Body/Hips/UpperBody/Spine/Chest");
            Vec3 s = renderer.MainCamera()->WorldToScreenPoint(enemyChest.Position());
            // Enemies behind the camera or outside the picture are skipped, since reading their
            // pixel would fall outside the image.
            if (s.z <= 0 || s.x < 0 || s.y < 0 || s.x >= float(image.Width) || s.y >= float(image.Height))
                return;
            const Vec3 c = colourAt(enemyChest.TransformPoint({0, 0.09f, 0.0f}));
            red += c.r > c.b + 0.3f;
        });
        // One red shirt is enough, as the other enemies may be off the screen or hidden behind
        // something.
        EXPECT_GE(red, 1) << "an enemy's shirt";
    }
}

} // namespace
