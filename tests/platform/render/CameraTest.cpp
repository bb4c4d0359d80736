#include "platform/render/Camera.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <random>

using namespace Platform;
using namespace Platform::Render;
using Platform::Testing::TestRuntime;

namespace {

struct CameraCase {
    const char* Name;
    Vec3 Position;
    Vec3 LookAt;
    IVec2 Pixels;
    float Fov;
};

class CameraTest : public ::testing::Test {
protected:
    Camera& Make(const Vec3& position, const Vec3& target, IVec2 pixels = {540, 960}, float fov = 60.0f) {
        SceneObject& o = _rt.Create("Camera");
        o.GetTransform().SetPosition(position);
        if (target != position) o.GetTransform().LookAt(target);
        auto& c = o.AddComponent<Camera>();
        c.SetPixelSize(pixels);
        c.FieldOfView = fov;
        return c;
    }
    TestRuntime _rt;
};

TEST_F(CameraTest, LooksAlongPlusZWithPlusXRightAndPlusYUp) {
    Camera& c = Make({0, 0, 0}, {0, 0, 0});
    Vec3 ahead = c.WorldToViewportPoint({0, 0, 10});
    EXPECT_NEAR(ahead.x, 0.5f, 1e-5f);
    EXPECT_NEAR(ahead.y, 0.5f, 1e-5f);
    EXPECT_NEAR(ahead.z, 10.0f, 1e-4f);
    EXPECT_GT(c.WorldToViewportPoint({1, 0, 10}).x, 0.5f);
    EXPECT_GT(c.WorldToViewportPoint({0, 1, 10}).y, 0.5f);
    EXPECT_LT(c.WorldToViewportPoint({0, 0, -10}).z, 0.0f); // behind

    // The top edge of the view is half the field of view above the axis.
    float up = std::tan(glm::radians(30.0f)) * 10.0f;
    EXPECT_NEAR(c.WorldToViewportPoint({0, up, 10}).y, 1.0f, 1e-4f);

    Ray centre = c.ViewportPointToRay({0.5f, 0.5f});
    EXPECT_NEAR(glm::distance(centre.Direction, kForward), 0.0f, 1e-5f);
    EXPECT_NEAR(centre.Origin.z, c.NearClip, 1e-5f); // starts on the near plane
    EXPECT_GT(c.ScreenPointToRay({540.0f, 480.0f}).Direction.x, 0.0f);
}

TEST_F(CameraTest, RayAndViewportPointRoundTrip) {
    const CameraCase cases[] = {
        {"portrait", {0, 5.4f, -8.6f}, {0, 1, 6.5f}, {540, 960}, 60.0f},
        {"landscape", {3, 2, 1}, {-4, 0, 9}, {1920, 1080}, 45.0f},
        {"looking down", {1, 20, 1}, {1.5f, 0, 1.2f}, {300, 300}, 80.0f},
        {"looking back", {0, 1, 0}, {0.3f, 0.8f, -5}, {720, 1280}, 30.0f},
    };
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f), distance(0.5f, 120.0f);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.Name);
        Camera& c = Make(k.Position, k.LookAt, k.Pixels, k.Fov);
        for (int i = 0; i < 50; ++i) {
            Vec2 v(unit(rng), unit(rng));
            Ray ray = c.ViewportPointToRay(v);
            EXPECT_NEAR(glm::length(ray.Direction), 1.0f, 1e-5f);
            Vec3 back = c.WorldToViewportPoint(ray.GetPoint(distance(rng)));
            EXPECT_NEAR(back.x, v.x, 1e-4f);
            EXPECT_NEAR(back.y, v.y, 1e-4f);

            Vec2 pixel = v * Vec2(k.Pixels);
            Vec3 screen = c.WorldToScreenPoint(c.ScreenPointToRay(pixel).GetPoint(distance(rng)));
            EXPECT_NEAR(screen.x, pixel.x, 0.05f);
            EXPECT_NEAR(screen.y, pixel.y, 0.05f);

            float depth = distance(rng);
            Vec3 world = c.ViewportToWorldPoint({v, depth});
            Vec3 again = c.WorldToViewportPoint(world);
            EXPECT_NEAR(again.z, depth, depth * 1e-4f);
            EXPECT_NEAR(again.x, v.x, 1e-4f);
        }
    }
}

TEST_F(CameraTest, ProjectionMatrixAgreesWithViewportQueries) {
    // The GPU path uses the matrices; picking uses the queries. They must put points at the same place.
    Camera& c = Make({2, 6, -9}, {0, 1, 5}, {540, 960}, 55.0f);
    const Mat4 vp = c.ViewProjectionMatrix();
    for (Vec3 p : {Vec3(0, 0, 0), Vec3(3, 1, 10), Vec3(-4, 2, 30), Vec3(1, 0.5f, 2)}) {
        Vec4 clip = vp * Vec4(p, 1.0f);
        Vec2 ndc = Vec2(clip) / clip.w;
        Vec3 v = c.WorldToViewportPoint(p);
        EXPECT_NEAR(ndc.x * 0.5f + 0.5f, v.x, 1e-4f);
        EXPECT_NEAR(ndc.y * 0.5f + 0.5f, v.y, 1e-4f);
        float z = clip.z / clip.w;
        EXPECT_GT(z, -1.0f);
        EXPECT_LT(z, 1.0f);
    }
}

} // namespace
