#pragma once
// Velocity rules shared by the two run controllers: the extra downward push, the speed from its
// multipliers and bound, and writes that keep the body's vertical speed.

#include "platform/physics/RigidBody.h"

#include <algorithm>
#include <vector>

namespace Ketch::Systems::RunnerBody {

inline void PushDown(Platform::Physics::RigidBody& body, float force) {
    body.AddForce(Platform::Vec3(0.0f, -force, 0.0f), Platform::Physics::ForceMode::Force);
}

/// Each multiplier in order, then clamped to 0..maxVelocity when that is above 0.
inline float Speed(float speed, const std::vector<float>& multipliers, float maxVelocity) {
    for (float m : multipliers)
        speed *= m;
    return maxVelocity > 0.0f ? std::clamp(speed, 0.0f, maxVelocity) : speed;
}

/// The horizontal velocity becomes `v` (x, z); the vertical one is kept.
inline void SetHorizontal(Platform::Physics::RigidBody& body, const Platform::Vec3& v) {
    body.SetVelocity(Platform::Vec3(v.x, body.Velocity().y, v.z));
}

/// Stops at once and loses any upward speed.
inline void Stop(Platform::Physics::RigidBody* body) {
    if (body) body->SetVelocity(Platform::Vec3(0.0f, std::min(body->Velocity().y, 0.0f), 0.0f));
}

} // namespace Ketch::Systems::RunnerBody
