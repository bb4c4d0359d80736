#include "platform/math/MathFunctions.h"

#include <algorithm>
#include <cmath>

namespace Platform::Math {

float InverseLerp(float a, float b, float v) {
    if (a == b) return 0.0f;
    return Clamp01((v - a) / (b - a));
}

float DeltaAngle(float current, float target) {
    float delta = std::fmod(target - current, 360.0f);
    if (delta < 0.0f) delta += 360.0f;
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistanceDelta) {
    Vec3 delta = target - current;
    float distance = glm::length(delta);
    if (distance <= maxDistanceDelta || distance < kEpsilon) return target;
    return current + delta / distance * maxDistanceDelta;
}

float Angle(const Vec3& from, const Vec3& to) {
    float denominator = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denominator < 1e-15f) return 0.0f;
    float cosine = std::clamp(glm::dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(cosine) * kRadToDeg;
}

float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
    float angle = Angle(from, to);
    return glm::dot(axis, glm::cross(from, to)) < 0.0f ? -angle : angle;
}

namespace {
// Any unit vector perpendicular to the unit vector v.
Vec3 Perpendicular(const Vec3& v) {
    Vec3 other = std::abs(v.x) < 0.9f ? kRight : kUp;
    return glm::normalize(glm::cross(v, other));
}
} // namespace

Vec3 RotateTowards(const Vec3& current, const Vec3& target, float maxRadiansDelta, float maxMagnitudeDelta) {
    float currentLength = glm::length(current);
    float targetLength = glm::length(target);
    if (currentLength < kEpsilon || targetLength < kEpsilon)
        return MoveTowards(current, target, maxMagnitudeDelta);
    Vec3 a = current / currentLength;
    Vec3 b = target / targetLength;
    float cosine = std::clamp(glm::dot(a, b), -1.0f, 1.0f);
    float angle = std::acos(cosine);
    float length = MoveTowards(currentLength, targetLength, maxMagnitudeDelta);
    // The step, limited so we stop at the target (turning towards) or at its opposite (turning away).
    float step = maxRadiansDelta >= 0.0f ? std::min(maxRadiansDelta, angle)
                                         : std::max(maxRadiansDelta, angle - glm::pi<float>());
    if (step == angle) return b * length;
    Vec3 axis = glm::cross(a, b);
    float axisLength = glm::length(axis);
    axis = axisLength > kEpsilon ? axis / axisLength : Perpendicular(a);
    return glm::angleAxis(step, axis) * a * length;
}

Vec3 Slerp(const Vec3& a, const Vec3& b, float t) {
    t = Clamp01(t);
    float angle = Angle(a, b) * kDegToRad;
    float lengthDelta = std::abs(glm::length(b) - glm::length(a));
    return RotateTowards(a, b, angle * t, lengthDelta * t);
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
    return glm::normalize(glm::slerp(a, b, Clamp01(t)));
}

namespace {
// exp(-x) for the critically damped spring, by its Padé-like approximation.
float SpringDecay(float x) {
    return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}
} // namespace

float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    if (deltaTime <= 0.0f) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float decay = SpringDecay(omega * deltaTime);
    float change = current - target;
    const float originalTarget = target;
    float maxChange = maxSpeed * smoothTime;
    change = std::clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never overshoot the target.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        currentVelocity = 0.0f;
    }
    return output;
}

Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& currentVelocity, float smoothTime,
                float deltaTime, float maxSpeed) {
    if (deltaTime <= 0.0f) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float decay = SpringDecay(omega * deltaTime);
    Vec3 change = current - target;
    const Vec3 originalTarget = target;
    float maxChange = maxSpeed * smoothTime;
    float changeLength = glm::length(change);
    if (changeLength > maxChange) change = change / changeLength * maxChange;
    Vec3 clampedTarget = current - change;
    Vec3 temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    Vec3 output = clampedTarget + (change + temp) * decay;
    if (glm::dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        currentVelocity = Vec3(0.0f);
    }
    return output;
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    float length = glm::length(forward);
    if (length < kEpsilon) return kIdentityRotation;
    Vec3 dir = forward / length;
    Vec3 u = glm::length(up) < kEpsilon ? kUp : glm::normalize(up);
    if (std::abs(glm::dot(dir, u)) > 0.9999f) u = std::abs(dir.z) < 0.9f ? kForward : kUp;
    return glm::quatLookAtLH(dir, u);
}

} // namespace Platform::Math
