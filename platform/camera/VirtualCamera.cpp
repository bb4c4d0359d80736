#include "platform/camera/VirtualCamera.h"

#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraTargetGroup.h"
#include "platform/core/SceneObject.h"

#include <cmath>

namespace Platform::Camera {

namespace {
uint64_t s_activations = 0;

float Wrap(float radians) {
    while (radians > glm::pi<float>())
        radians -= glm::two_pi<float>();
    while (radians < -glm::pi<float>())
        radians += glm::two_pi<float>();
    return radians;
}

float HeadingOf(const Transform& t) {
    Vec3 f = t.Forward();
    return std::atan2(f.x, f.z);
}
} // namespace

float Damp(float amount, float time, float dt) {
    if (time <= 1e-4f || dt <= 0.0f) return dt <= 0.0f ? 0.0f : amount;
    constexpr float kLogResidual = -4.605170186f; // ln(0.01)
    return amount * (1.0f - std::exp(kLogResidual * dt / time));
}

void VirtualCamera::OnActivate() {
    PreviousStateIsValid = false;
    _activationOrder = ++s_activations;
    if (auto* brain = CameraBrain::Current()) brain->Register(*this);
}

void VirtualCamera::OnDeactivate() {
    if (auto* brain = CameraBrain::Current()) brain->Unregister(*this);
}

bool VirtualCamera::LookAtPoint(Vec3& out) const {
    SceneObject* target = LookAt.Get();
    if (!target) return false;
    if (auto* group = target->GetComponent<CameraTargetGroup>()) {
        if (!group->Centre(out)) return false;
    } else {
        out = target->GetTransform().Position();
    }
    const bool turned =
        LookAtOffsetFollowsHeading && Follow && Binding == FollowBinding::LockToTargetWithWorldUp;
    out += turned ? glm::angleAxis(_yaw, kUp) * LookAtOffset : LookAtOffset;
    return true;
}

const CameraPose& VirtualCamera::UpdateState(float dt) {
    const bool snap = !PreviousStateIsValid;
    _state.FieldOfView = FieldOfView;
    if (SceneObject* follow = Follow.Get()) {
        const Transform& t = follow->GetTransform();
        Vec3 offset = FollowOffset;
        if (Binding == FollowBinding::LockToTargetWithWorldUp) {
            float heading = HeadingOf(t);
            _yaw = snap ? heading : _yaw + Damp(Wrap(heading - _yaw), YawDamping, dt);
            offset = glm::angleAxis(_yaw, kUp) * offset;
        }
        Vec3 desired = t.Position() + offset;
        if (snap) {
            _state.Position = desired;
        } else {
            // Damping per axis of the camera's own frame.
            Vec3 delta = glm::inverse(_state.Rotation) * (desired - _state.Position);
            delta = Vec3(Damp(delta.x, PositionDamping.x, dt), Damp(delta.y, PositionDamping.y, dt),
                         Damp(delta.z, PositionDamping.z, dt));
            _state.Position += _state.Rotation * delta;
        }
    } else {
        _state.Position = GetTransform().Position();
    }
    Vec3 point;
    if (LookAtPoint(point) && glm::length(point - _state.Position) > 1e-4f) {
        Vec3 dir = glm::normalize(point - _state.Position);
        Quat want = glm::quatLookAtLH(dir, std::abs(dir.y) > 0.999f ? kForward : kUp);
        _state.Rotation =
            snap || AimDamping <= 0.0f ? want : glm::slerp(_state.Rotation, want, Damp(1.0f, AimDamping, dt));
    } else if (!Follow) {
        _state.Rotation = GetTransform().Rotation();
    }
    // Keep the camera's own transform on its state, so gizmos and children follow it.
    GetTransform().SetPositionAndRotation(_state.Position, _state.Rotation);
    PreviousStateIsValid = true;
    return _state;
}

bool CameraTargetGroup::Centre(Vec3& out) const {
    Vec3 sum{0.0f};
    float weight = 0.0f;
    for (auto& t : Targets) {
        SceneObject* o = t.Object.Get();
        if (!o || t.Weight <= 0.0f) continue;
        sum += o->GetTransform().Position() * t.Weight;
        weight += t.Weight;
    }
    if (weight <= 0.0f) return false;
    out = sum / weight;
    return true;
}

} // namespace Platform::Camera
