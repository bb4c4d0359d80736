#pragma once
// The triangles of one UI canvas for one frame, as the backend draws them. The UI fills these from
// its draw lists; the backend knows nothing of the UI. Each vertex carries what the canvas shader
// needs for flat colour, sprites or distance-field text, with rounded corners and fills resolved
// per pixel so edges stay smooth at any scale.

#include "platform/math/Math.h"

#include <cstdint>
#include <vector>

namespace Platform::Render {

enum class CanvasDrawMode : uint8_t { Solid = 0, Sprite = 1, Text = 2 };

struct CanvasVertex {
    Vec2 Position; // canvas units
    Vec2 Uv;
    Color Tint;
    Vec2 Local;    // position relative to the quad's centre, canvas units
    Vec2 HalfSize; // of the quad, canvas units
    float Radius;  // corner radius, canvas units
    float Mode;    // CanvasDrawMode
    Vec4 Fill;     // method, amount, origin, clockwise
};

/// The pixels a batch samples: a sprite (RGBA, 4 bytes a pixel) or a font atlas (1 byte a pixel).
/// `Key` names the picture across frames, so a backend uploads it once; null for flat colour.
struct CanvasTexture {
    const void* Key = nullptr;
    int Width = 0, Height = 0;
    const uint8_t* Pixels = nullptr;
};

struct CanvasBatch {
    CanvasTexture Texture;
    CanvasDrawMode Mode = CanvasDrawMode::Solid;
    uint32_t FirstIndex = 0;
    uint32_t IndexCount = 0;
};

struct CanvasMesh {
    std::vector<CanvasVertex> Vertices;
    std::vector<uint32_t> Indices;
    std::vector<CanvasBatch> Batches;
    /// Scale from canvas units to screen pixels, for the edge anti-aliasing width.
    float PixelsPerUnit = 1.0f;
    /// A world-space canvas is drawn in the scene (depth-tested) through `WorldMatrix`; a
    /// screen-space one over everything, canvas units scaled by PixelsPerUnit from the bottom left.
    bool WorldSpace = false;
    Mat4 WorldMatrix{1.0f};

    void Clear() {
        Vertices.clear();
        Indices.clear();
        Batches.clear();
    }
};

} // namespace Platform::Render
