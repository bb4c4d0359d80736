#include "platform/animation/MultiAimConstraint.h"

#include <algorithm>
#include <cmath>

namespace Platform::Animation {

namespace {

// Euler angles (radians) of q in yaw-pitch-roll order, q = Ry(y) * Rx(x) * Rz(z): masking the pitch
// and roll of an aim turn then leaves exactly the yaw that faces the target.
Vec3 YawPitchRoll(const Quat& q) {
    const Mat3 m = glm::mat3_cast(q); // m[column][row]
    return {std::asin(std::clamp(-m[2][1], -1.0f, 1.0f)), std::atan2(m[2][0], m[2][2]),
            std::atan2(m[0][1], m[1][1])};
}

Quat FromYawPitchRoll(const Vec3& e) {
    return glm::angleAxis(e.y, kUp) * glm::angleAxis(e.x, kRight) * glm::angleAxis(e.z, kForward);
}

} // namespace

void MultiAimConstraint::Describe(Assets::Fields<MultiAimConstraint>& f) {
    f.Base<RigConstraint>().Field("AimAxis", &MultiAimConstraint::AimAxis);
    f.Field("Sources", &MultiAimConstraint::Sources).Field("Offset", &MultiAimConstraint::Offset);
    f.Field("MaxAngle", &MultiAimConstraint::MaxAngle).Field("ConstrainX", &MultiAimConstraint::ConstrainX);
    f.Field("ConstrainY", &MultiAimConstraint::ConstrainY)
        .Field("ConstrainZ", &MultiAimConstraint::ConstrainZ);
}

void MultiAimConstraint::Solve(float weight) {
    SceneObject* object = ConstrainedObject.Get();
    if (!object || glm::dot(AimAxis, AimAxis) < 1e-12f) return;
    Transform& bone = object->GetTransform();
    const Quat parent = bone.Parent() ? bone.Parent()->Rotation() : kIdentityRotation;
    const Quat local = bone.LocalRotation();
    const Vec3 origin = bone.Position();

    Vec3 sum(0.0f);
    float total = 0.0f;
    for (const Source& s : Sources) {
        SceneObject* target = s.Target.Get();
        if (!target || !(s.Weight > 0.0f)) continue;
        Vec3 d = target->GetTransform().Position() - origin;
        float length = glm::length(d);
        if (length < 1e-6f) continue;
        sum += d * (s.Weight / length);
        total += s.Weight;
    }
    if (total <= 0.0f || glm::dot(sum, sum) < 1e-12f) return;

    const Vec3 aim = glm::normalize(parent * local * AimAxis);
    const Vec3 wanted = glm::normalize(sum);
    // The turn, in the parent's space, so the axis mask and the blend do not depend on the parent.
    Quat turn = glm::inverse(parent) * glm::rotation(aim, wanted) * parent;
    float angle = glm::degrees(glm::angle(turn));
    if (angle > 180.0f) angle = 360.0f - angle;
    const float limit = std::clamp(MaxAngle, 0.0f, 180.0f);
    if (angle > limit && angle > 1e-4f) turn = glm::slerp(kIdentityRotation, turn, limit / angle);
    if (!(ConstrainX && ConstrainY && ConstrainZ)) {
        Vec3 e = YawPitchRoll(turn);
        if (!ConstrainX) e.x = 0.0f;
        if (!ConstrainY) e.y = 0.0f;
        if (!ConstrainZ) e.z = 0.0f;
        turn = FromYawPitchRoll(e);
    }
    Quat aimed = turn * local;
    if (Offset != Vec3(0.0f)) aimed = aimed * Quat(glm::radians(Offset));
    if (glm::dot(local, aimed) < 0.0f) aimed = -aimed;
    bone.SetLocalRotation(glm::normalize(glm::slerp(local, aimed, std::clamp(weight, 0.0f, 1.0f))));
}

} // namespace Platform::Animation
