#pragma once
// The UI's side of a canvas mesh: quads added by the graphics, batched by texture.

#include "platform/render/CanvasMesh.h"

namespace Platform::UI {

using UIDrawMode = Render::CanvasDrawMode;
using UIVertex = Render::CanvasVertex;
using UIBatch = Render::CanvasBatch;

class UIMesh : public Render::CanvasMesh {
public:
    /// Adds a quad; consecutive quads share a batch unless their textures differ.
    void AddQuad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, const Color& tint, float radius, UIDrawMode mode,
                 const Render::CanvasTexture& texture, Vec4 fill = Vec4(0.0f, 1.0f, 0.0f, 1.0f));

    /// A flat-colour quad that shades from `bottom` to `top` (a vertical gradient).
    /// A quad shading from `from` to `to`: bottom to top, or left to right when `horizontal`.
    void AddGradientQuad(Vec2 min, Vec2 max, const Color& from, const Color& to, float radius,
                         bool horizontal = false);
};

} // namespace Platform::UI
