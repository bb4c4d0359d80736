#pragma once
// A perspective camera. It looks along its transform's +Z with +Y up and +X to the right (our
// left-handed world). Viewport points run from (0, 0) bottom-left to (1, 1) top-right; screen
// points are pixels of the drawing surface with the origin bottom-left. The renderer keeps the
// pixel size equal to the surface it draws to; without a renderer it stays as set (540x960).

#include "platform/render/RenderComponent.h"

#include "platform/math/Math.h"

namespace Platform::Render {

struct Ray {
    Vec3 Origin{0.0f};
    Vec3 Direction{0.0f, 0.0f, 1.0f}; // unit length
    Vec3 GetPoint(float distance) const { return Origin + Direction * distance; }
};

enum class CameraClear : uint8_t { Sky, SolidColor };

class Camera final : public RenderComponent {
public:
    Camera() : RenderComponent(RenderKind::Camera) {}

    float FieldOfView = 60.0f; // vertical, degrees
    float NearClip = 0.3f;     // metres
    float FarClip = 500.0f;    // metres
    CameraClear Clear = CameraClear::Sky;
    Color BackgroundColor{0.19f, 0.30f, 0.47f, 1.0f}; // when Clear is SolidColor or there is no sky
    uint32_t CullingMask = ~0u;                       // layers drawn
    int Depth = 0;                                    // the highest active camera draws

    IVec2 PixelSize() const { return _pixelSize; }
    void SetPixelSize(IVec2 size);
    float Aspect() const { return float(_pixelSize.x) / float(_pixelSize.y); }

    /// World to camera space (+Z forward); ignores the transform's scale.
    Mat4 ViewMatrix() const;
    /// Camera space to GL clip space.
    Mat4 ProjectionMatrix() const;
    Mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }

    /// x, y in viewport units; z is the distance in metres in front of the camera (negative behind).
    Vec3 WorldToViewportPoint(const Vec3& world) const;
    /// x, y in pixels; z as above.
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    /// z is the distance in front of the camera.
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    /// A ray from the near plane through the point.
    Ray ViewportPointToRay(const Vec2& viewport) const;
    Ray ScreenPointToRay(const Vec2& screen) const;

private:
    Vec3 ViewDirection(const Vec2& viewport) const; // camera space, z = 1

    IVec2 _pixelSize{540, 960};
};

} // namespace Platform::Render
