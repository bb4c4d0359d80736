#pragma once
// A ribbon that follows its object: points are dropped as the object moves (late tick) and fade
// out after Time seconds. Turning Emitting off stops new points; the trail then fades where it
// is. Points sit in a fixed ring of MaxPoints, so a trail never allocates after activation.

#include "platform/render/Material.h"
#include "platform/render/RenderComponent.h"

#include <memory>
#include <vector>

namespace Platform::Render {

class TrailRenderer final : public RenderComponent {
public:
    TrailRenderer() : RenderComponent(RenderKind::Trail) {}

    float Time = 0.5f; // seconds a point lives
    float StartWidth = 0.25f;
    float EndWidth = 0.0f;
    Color StartColor{1.0f};
    Color EndColor{1.0f, 1.0f, 1.0f, 0.0f};
    float MinVertexDistance = 0.1f; // metres between dropped points
    bool Emitting = true;
    bool UseUnscaledTime = false;
    int MaxPoints = 256; // read when the trail activates

    struct Point {
        Vec3 Position;
        float Age; // seconds
    };

    void Clear();
    /// Dropped points, oldest first (the renderer adds the object's current position while emitting).
    size_t PointCount() const { return _count; }
    Point PointAt(size_t index) const;

    /// Null uses the built-in trail material.
    const std::shared_ptr<Material>& GetMaterial() const { return _material; }
    void SetMaterial(std::shared_ptr<Material> material) { _material = std::move(material); }

    void OnActivate() override;
    void OnLateTick() override;

private:
    struct Stored {
        Vec3 Position;
        double Birth;
    };
    std::vector<Stored> _ring;
    size_t _first = 0;
    size_t _count = 0;
    double _clock = 0.0;
    std::shared_ptr<Material> _material;
};

} // namespace Platform::Render
