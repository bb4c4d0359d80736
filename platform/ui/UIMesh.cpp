#include "platform/ui/UIMesh.h"

namespace Platform::UI {

void UIMesh::AddQuad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, const Color& tint, float radius,
                     UIDrawMode mode, const Render::CanvasTexture& texture, Vec4 fill) {
    if (tint.a <= 0.0f || max.x <= min.x || max.y <= min.y) return;
    // Flat colour samples nothing, so it joins whatever batch is open; a batch of flat colour
    // takes the first texture that comes. Only a change of texture starts a new draw call.
    const void* key = texture.Key;
    if (Batches.empty() || (key && Batches.back().Texture.Key && Batches.back().Texture.Key != key))
        Batches.push_back({texture, mode, uint32_t(Indices.size()), 0});
    else if (key && !Batches.back().Texture.Key) {
        Batches.back().Texture = texture;
        Batches.back().Mode = mode;
    }
    Vec2 half = (max - min) * 0.5f;
    auto base = uint32_t(Vertices.size());
    const Vec2 corners[4] = {{min.x, min.y}, {max.x, min.y}, {max.x, max.y}, {min.x, max.y}};
    const Vec2 uvs[4] = {{uvMin.x, uvMin.y}, {uvMax.x, uvMin.y}, {uvMax.x, uvMax.y}, {uvMin.x, uvMax.y}};
    const Vec2 local[4] = {{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
    for (int i = 0; i < 4; ++i)
        Vertices.push_back({corners[i], uvs[i], tint, local[i], half, radius, float(uint8_t(mode)), fill});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        Indices.push_back(base + i);
    Batches.back().IndexCount += 6;
}

void UIMesh::AddGradientQuad(Vec2 min, Vec2 max, const Color& from, const Color& to, float radius,
                             bool horizontal) {
    const auto first = Vertices.size();
    // Added with the more opaque colour so a quad fading to nothing at one end is still drawn.
    AddQuad(min, max, Vec2(0.0f), Vec2(1.0f), from.a >= to.a ? from : to, radius, UIDrawMode::Solid, {});
    if (Vertices.size() == first) return;
    // Corners in the order bottom-left, bottom-right, top-right, top-left.
    Vertices[first].Tint = from;
    Vertices[first + 1].Tint = horizontal ? to : from;
    Vertices[first + 2].Tint = to;
    Vertices[first + 3].Tint = horizontal ? from : to;
}

} // namespace Platform::UI
