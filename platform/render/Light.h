#pragma once
// The scene's directional light: it shines along its transform's +Z. The renderer uses the first
// active light; without one, meshes show their plain colours.

#include "platform/render/RenderComponent.h"

#include "platform/math/Math.h"

namespace Platform::Render {

class Light final : public RenderComponent {
public:
    Light() : RenderComponent(RenderKind::Light) {}

    Color LightColor{1.0f, 0.97f, 0.92f, 1.0f};
    float Intensity = 1.0f;
    /// Light that reaches every face; faces that look up get a little more of it than faces that
    /// look down.
    Color AmbientColor{0.48f, 0.52f, 0.60f, 1.0f};
};

} // namespace Platform::Render
