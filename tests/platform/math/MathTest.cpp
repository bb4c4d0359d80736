#include "platform/math/AnimationCurve.h"
#include "platform/math/MathFunctions.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Platform;
using namespace Platform::Math;

namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(MathTest, Angles) {
    EXPECT_NEAR(Angle(kForward, kRight), 90.0f, 1e-4f);
    EXPECT_NEAR(Angle(kForward, -kForward), 180.0f, 1e-4f);
    EXPECT_EQ(Angle(Vec3(0.0f), kRight), 0.0f);
    // Looking down +Y, turning from +Z to +X is clockwise in our left-handed frame: cross(Z, X) = +Y.
    EXPECT_NEAR(SignedAngle(kForward, kRight, kUp), 90.0f, 1e-4f);
    EXPECT_NEAR(SignedAngle(kRight, kForward, kUp), -90.0f, 1e-4f);
    EXPECT_NEAR(DeltaAngle(350.0f, 10.0f), 20.0f, 1e-4f);
    EXPECT_NEAR(LerpAngle(350.0f, 10.0f, 0.5f), 360.0f, 1e-4f);
    EXPECT_NEAR(LerpAngle(10.0f, 350.0f, 2.0f), -10.0f, 1e-4f); // t clamped
}

TEST(MathTest, LerpsAndMoves) {
    EXPECT_EQ(Lerp(2.0f, 4.0f, 0.5f), 3.0f);
    EXPECT_EQ(Lerp(2.0f, 4.0f, 1.5f), 4.0f);
    EXPECT_EQ(InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
    EXPECT_EQ(InverseLerp(2.0f, 4.0f, 9.0f), 1.0f);
    EXPECT_EQ(InverseLerp(2.0f, 2.0f, 2.0f), 0.0f);
    EXPECT_EQ(Clamp01(-1.0f), 0.0f);
    EXPECT_EQ(MoveTowards(0.0f, 1.0f, 0.25f), 0.25f);
    EXPECT_EQ(MoveTowards(0.0f, -1.0f, 2.0f), -1.0f);
    ExpectNear(MoveTowards(Vec3(0.0f), Vec3(3.0f, 4.0f, 0.0f), 2.5f), Vec3(1.5f, 2.0f, 0.0f));
    ExpectNear(Slerp(kForward, kRight * 3.0f, 0.5f), glm::normalize(kForward + kRight) * 2.0f);
    Quat half = Slerp(kIdentityRotation, glm::angleAxis(glm::radians(90.0f), kUp), 0.5f);
    EXPECT_NEAR(glm::degrees(glm::angle(half)), 45.0f, 1e-3f);
}

TEST(MathTest, RotateTowards) {
    // Limited by angle, length moves by at most the magnitude step.
    Vec3 r = RotateTowards(kForward, kRight * 2.0f, glm::radians(30.0f), 0.5f);
    EXPECT_NEAR(Angle(kForward, r), 30.0f, 1e-3f);
    EXPECT_NEAR(glm::length(r), 1.5f, 1e-4f);
    EXPECT_GT(r.x, 0.0f);
    // Reaches the target when the step is large enough.
    ExpectNear(RotateTowards(kForward, kRight * 2.0f, 10.0f, 10.0f), kRight * 2.0f);
    // Opposite vectors still turn (around some perpendicular axis).
    Vec3 o = RotateTowards(kForward, -kForward, glm::radians(90.0f), 0.0f);
    EXPECT_NEAR(Angle(kForward, o), 90.0f, 1e-3f);
    // A negative step turns away, no further than the opposite.
    EXPECT_NEAR(Angle(kRight, RotateTowards(kForward, kRight, -glm::radians(30.0f), 0.0f)), 120.0f, 1e-3f);
    EXPECT_NEAR(Angle(kRight, RotateTowards(kForward, kRight, -10.0f, 0.0f)), 180.0f, 1e-3f);
}

TEST(MathTest, SmoothDampConvergesWithoutOvershoot) {
    float value = 0.0f, velocity = 0.0f;
    float previous = value;
    for (int i = 0; i < 120; ++i) {
        value = SmoothDamp(value, 10.0f, velocity, 0.3f, 1.0f / 60.0f);
        EXPECT_LE(value, 10.0f);
        EXPECT_GE(value, previous);
        previous = value;
    }
    EXPECT_NEAR(value, 10.0f, 0.05f);
    // About smoothTime to cover most of the way: well past half, not there yet.
    float v2 = 0.0f, vel2 = 0.0f;
    for (int i = 0; i < 18; ++i)
        v2 = SmoothDamp(v2, 10.0f, vel2, 0.3f, 1.0f / 60.0f);
    EXPECT_GT(v2, 5.0f);
    EXPECT_LT(v2, 9.5f);
    // maxSpeed caps the velocity.
    float v3 = 0.0f, vel3 = 0.0f;
    for (int i = 0; i < 60; ++i)
        v3 = SmoothDamp(v3, 100.0f, vel3, 0.1f, 1.0f / 60.0f, 5.0f);
    EXPECT_LE(v3, 5.0f + 1e-3f);
    EXPECT_EQ(SmoothDamp(3.0f, 5.0f, vel3, 0.1f, 0.0f), 3.0f); // no time, no move

    Vec3 p(0.0f), pv(0.0f);
    for (int i = 0; i < 240; ++i)
        p = SmoothDamp(p, Vec3(1.0f, 2.0f, -2.0f), pv, 0.2f, 1.0f / 60.0f);
    ExpectNear(p, Vec3(1.0f, 2.0f, -2.0f), 1e-3f);
}

TEST(MathTest, LookRotationPointsForwardAlongTheDirection) {
    ExpectNear(LookRotation(kRight) * kForward, kRight);
    ExpectNear(LookRotation(kRight) * kUp, kUp);
    Vec3 dir = glm::normalize(Vec3(1.0f, -1.0f, 2.0f));
    ExpectNear(LookRotation(dir * 5.0f) * kForward, dir);
    ExpectNear(LookRotation(kUp) * kForward, kUp); // up parallel to forward: another up is used
    Quat identity = LookRotation(Vec3(0.0f));
    EXPECT_EQ(identity, kIdentityRotation);
}

TEST(MathTest, AnimationCurve) {
    AnimationCurve linear = AnimationCurve::Linear(0.0f, 0.0f, 2.0f, 4.0f);
    EXPECT_NEAR(linear.Evaluate(0.5f), 1.0f, 1e-5f);
    EXPECT_EQ(linear.Evaluate(-1.0f), 0.0f); // clamped ends
    EXPECT_EQ(linear.Evaluate(3.0f), 4.0f);

    AnimationCurve ease = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-5f);
    EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-5f); // 3s^2 - 2s^3
    EXPECT_LT(ease.Evaluate(0.1f), 0.1f);

    AnimationCurve curve;
    curve.AddKey({1.0f, 1.0f, 0.0f, 0.0f});
    curve.AddKey({0.0f, 0.0f, 0.0f, INFINITY});
    curve.AddKey({2.0f, 0.0f, 0.0f, 0.0f});
    ASSERT_EQ(curve.Keys.size(), 3u);
    EXPECT_EQ(curve.Keys[0].Time, 0.0f);
    EXPECT_EQ(curve.Evaluate(0.9f), 0.0f); // stepped segment holds
    EXPECT_NEAR(curve.Evaluate(1.5f), 0.5f, 1e-5f);
    EXPECT_EQ(AnimationCurve{}.Evaluate(1.0f), 0.0f);
    EXPECT_EQ(AnimationCurve::Constant(3.0f).Evaluate(9.0f), 3.0f);
}

} // namespace
