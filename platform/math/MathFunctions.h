#pragma once
// Gameplay maths over the aliases in Math.h. Angles given to and returned by these functions are in
// degrees unless the parameter name says radians. Conventions: +Y up, +Z forward, left-handed
// rotations as Transform uses them.

#include "platform/math/Math.h"

#include <limits>

namespace Platform::Math {

inline constexpr float kEpsilon = 1e-6f;
inline constexpr float kRadToDeg = 57.29577951308232f;
inline constexpr float kDegToRad = 0.017453292519943295f;

inline float Clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}
/// a..b by t, t clamped to 0..1.
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline Color Lerp(const Color& a, const Color& b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
/// Where v lies between a and b, clamped to 0..1 (0 when a == b).
float InverseLerp(float a, float b, float v);
/// The shortest difference between two angles, in -180..180.
float DeltaAngle(float current, float target);
/// Interpolates angles the short way round (350 to 10 passes through 0); t clamped.
float LerpAngle(float a, float b, float t);

float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistanceDelta);

/// Unsigned angle between two vectors, 0..180; 0 when either is (almost) zero.
float Angle(const Vec3& from, const Vec3& to);
/// Angle from `from` to `to`, negative when the turn is clockwise looking down `axis`.
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);

/// Turns `current` towards `target` by at most `maxRadiansDelta` and moves its length towards the
/// target's by at most `maxMagnitudeDelta`. A negative angle turns away (up to opposite).
Vec3 RotateTowards(const Vec3& current, const Vec3& target, float maxRadiansDelta, float maxMagnitudeDelta);

/// Spherical interpolation of directions with the lengths interpolated linearly; t clamped.
Vec3 Slerp(const Vec3& a, const Vec3& b, float t);
/// Shortest-path rotation interpolation; t clamped.
Quat Slerp(const Quat& a, const Quat& b, float t);

/// Critically damped spring towards `target` that reaches it in about `smoothTime` seconds.
/// `currentVelocity` is the caller's state (units per second), updated in place. Never overshoots.
float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float deltaTime,
                 float maxSpeed = std::numeric_limits<float>::infinity());
Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& currentVelocity, float smoothTime,
                float deltaTime, float maxSpeed = std::numeric_limits<float>::infinity());

/// The rotation that points +Z along `forward` with +Y as close to `up` as possible. Identity for a
/// zero forward; an up parallel to forward is replaced by another axis.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);

} // namespace Platform::Math
