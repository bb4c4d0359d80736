#include "platform/render/Camera.h"

#include "platform/core/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <glm/ext/matrix_clip_space.hpp>

namespace Platform::Render {

void Camera::SetPixelSize(IVec2 size) {
    _pixelSize = glm::max(size, IVec2(1));
}

Mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    Quat inv = glm::conjugate(t.Rotation());
    Mat4 view = glm::mat4_cast(inv);
    view[3] = Vec4(inv * -t.Position(), 1.0f);
    return view;
}

Mat4 Camera::ProjectionMatrix() const {
    float nearClip = std::max(NearClip, 1e-4f);
    float farClip = std::max(FarClip, nearClip * 1.001f);
    return glm::perspectiveLH_NO(glm::radians(std::clamp(FieldOfView, 0.01f, 179.0f)), Aspect(), nearClip,
                                 farClip);
}

Vec3 Camera::ViewDirection(const Vec2& viewport) const {
    float tanHalf = std::tan(glm::radians(std::clamp(FieldOfView, 0.01f, 179.0f)) * 0.5f);
    Vec2 ndc = viewport * 2.0f - 1.0f;
    return {ndc.x * tanHalf * Aspect(), ndc.y * tanHalf, 1.0f};
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    Vec3 p = Vec3(ViewMatrix() * Vec4(world, 1.0f));
    float tanHalf = std::tan(glm::radians(std::clamp(FieldOfView, 0.01f, 179.0f)) * 0.5f);
    float z = std::abs(p.z) > 1e-7f ? p.z : 1e-7f;
    Vec2 ndc(p.x / (z * tanHalf * Aspect()), p.y / (z * tanHalf));
    return {ndc * 0.5f + 0.5f, p.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    Vec3 v = WorldToViewportPoint(world);
    return {v.x * float(_pixelSize.x), v.y * float(_pixelSize.y), v.z};
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& viewport) const {
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * (ViewDirection(Vec2(viewport)) * viewport.z);
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    return ViewportToWorldPoint({screen.x / float(_pixelSize.x), screen.y / float(_pixelSize.y), screen.z});
}

Ray Camera::ViewportPointToRay(const Vec2& viewport) const {
    const Transform& t = GetTransform();
    Vec3 dir = ViewDirection(viewport);
    Quat rot = t.Rotation();
    return {t.Position() + rot * (dir * std::max(NearClip, 0.0f)), glm::normalize(rot * dir)};
}

Ray Camera::ScreenPointToRay(const Vec2& screen) const {
    return ViewportPointToRay({screen.x / float(_pixelSize.x), screen.y / float(_pixelSize.y)});
}

} // namespace Platform::Render
