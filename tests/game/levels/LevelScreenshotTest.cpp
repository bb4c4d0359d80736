// Draws the first level with GL from behind the spawn point, as the game's camera sees it, and
// checks that the light ground fills the lower part of the picture. Needs a display (xvfb-run).

#include "platform/app/WindowHost.h"
#include "platform/math/MathFunctions.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/GlBackend.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "tests/game/app/GameContent.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Platform;
using namespace Platform::Render;

namespace {

TEST(LevelScreenshotTest, TheFirstLevelShowsItsLightGroundAheadOfTheStart) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display; run under xvfb-run";
    WindowHost window(WindowConfig{540, 960, "level test", false, false, true});
    std::string error;
    ASSERT_TRUE(window.Open(error)) << error;
    auto backend = GlBackend::Create(&error);
    ASSERT_NE(backend, nullptr) << error;
    Image image;
    Vec3 ground, sky;
    {
        Testing::TestRuntime rt;
        Renderer renderer(rt.GetEngine(), std::move(backend));
        renderer.SetSurfaceSizeSource([&] { return window.FramebufferSize(); });
        Physics::PhysicsWorld::Of(rt.GetEngine())
            .LoadSettings((Ketch::Testing::RealContent() / "project/physics.json").string());
        Assets::ContentLibrary library(Ketch::Testing::RealContent(), Ketch::Testing::GameContent::Types());
        auto level = library.LoadTemplate("levels/Level1.json");
        ASSERT_NE(level, nullptr);
        SceneObject& root = level->Instantiate(rt.GetEngine(), nullptr);
        const Vec3 spawn = root.GetTransform().Find("SpawnPoint")->Position();

        // Behind and above the start, looking down the first stretch.
        SceneObject& cam = rt.Create("Camera");
        const Vec3 eye = spawn + Vec3(0, 7, -7);
        cam.GetTransform().SetPositionAndRotation(eye, Math::LookRotation(spawn + Vec3(0, 0, 5) - eye));
        cam.AddComponent<Render::Camera>();
        SceneObject& sun = rt.Create("Sun");
        sun.GetTransform().SetRotation(glm::quat(glm::radians(Vec3(50, -30, 0))));
        sun.AddComponent<Light>();
        rt.Step(2);
        ASSERT_TRUE(renderer.ReadPixels(image));
        EXPECT_TRUE(image.SavePng("level1.png", &error)) << error; // beside the test, for a look

        auto colourAt = [&](const Vec3& world) {
            Vec3 s = renderer.MainCamera()->WorldToScreenPoint(world);
            EXPECT_GT(s.z, 0.0f);
            glm::u8vec4 p = image.Pixel(int(s.x), image.Height - 1 - int(s.y));
            return Vec3(p) / 255.0f;
        };
        ground = colourAt(spawn + Vec3(1.0f, 0.0f, 4.0f));
        sky = Vec3(image.Pixel(image.Width / 2, 2)) / 255.0f; // the top row
    }
    // Light and warm (the ground is #ECE6D8), not the bluish sky or the dark walls.
    EXPECT_GT(ground.r, 0.65f) << ground.r << " " << ground.g << " " << ground.b;
    EXPECT_GT(ground.g, 0.6f);
    EXPECT_GE(ground.r, ground.b);
    EXPECT_GT(sky.b, sky.r) << "the sky at the top";
}

} // namespace
