#pragma once
// The triangles of one canvas for one frame, in root-canvas units. Each vertex carries what the UI
// shader needs to draw flat colour, sprites, or distance-field text, with rounded corners and fills
// resolved per pixel so edges stay smooth at any scale.

#include "platform/math/Math.h"

#include <cstdint>
#include <vector>

namespace Platform::UI {

enum class UIDrawMode : uint8_t { Solid = 0, Sprite = 1, Text = 2 };

struct UIVertex {
    Vec2 Position; // root-canvas units
    Vec2 Uv;
    Color Tint;
    Vec2 Local;    // position relative to the quad's centre, canvas units
    Vec2 HalfSize; // of the quad, canvas units
    float Radius;  // corner radius, canvas units
    float Mode;    // UIDrawMode
    Vec4 Fill;     // method, amount, origin, clockwise
};

struct UIBatch {
    const void* Texture = nullptr; // a SpriteData or Font; null for flat colour
    UIDrawMode Mode = UIDrawMode::Solid;
    uint32_t FirstIndex = 0;
    uint32_t IndexCount = 0;
};

class UIMesh {
public:
    void Clear() {
        Vertices.clear();
        Indices.clear();
        Batches.clear();
    }
    /// Adds a quad; consecutive quads share a batch unless their textures differ.
    void AddQuad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, const Color& tint, float radius, UIDrawMode mode,
                 const void* texture, Vec4 fill = Vec4(0.0f, 1.0f, 0.0f, 1.0f));

    /// A flat-colour quad that shades from `bottom` to `top` (a vertical gradient).
    void AddGradientQuad(Vec2 min, Vec2 max, const Color& bottom, const Color& top, float radius);

    std::vector<UIVertex> Vertices;
    std::vector<uint32_t> Indices;
    std::vector<UIBatch> Batches;
    /// Scale from canvas units to screen pixels, for the edge anti-aliasing width.
    float PixelsPerUnit = 1.0f;
};

} // namespace Platform::UI
