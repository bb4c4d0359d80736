#include "game/player/MovementArrowSprite.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Ketch::Components {

using namespace Platform;

namespace {
constexpr int kSize = 64;   // px a side
constexpr int kSamples = 4; // per axis, for the soft edge

/// Inside the arrow, in 0..1 coordinates with y up: a broad head with a notched back.
bool InArrow(float x, float y) {
    const float cx = std::abs(x - 0.5f);
    // The head: from the tip at the top down to its wings, with a notch cut into its back.
    const float tip = 0.95f, wings = 0.30f, notch = 0.52f;
    if (y > tip || y < wings) return false;
    const float halfWidth = (tip - y) / (tip - wings) * 0.45f;
    if (cx > halfWidth) return false;
    const float back = wings + (notch - wings) * (1.0f - cx / 0.45f);
    return y >= back;
}

std::shared_ptr<Render::Texture> MakeArrow() {
    std::vector<uint8_t> rgba(size_t(kSize) * kSize * 4, 255);
    for (int row = 0; row < kSize; ++row)
        for (int col = 0; col < kSize; ++col) {
            int inside = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const float x = (float(col) + (float(sx) + 0.5f) / kSamples) / kSize;
                    // Rows run top to bottom; the arrow points to the top.
                    const float y = 1.0f - (float(row) + (float(sy) + 0.5f) / kSamples) / kSize;
                    inside += InArrow(x, y) ? 1 : 0;
                }
            rgba[(size_t(row) * kSize + col) * 4 + 3] = uint8_t(255 * inside / (kSamples * kSamples));
        }
    return Render::Texture::Create(kSize, kSize, std::move(rgba));
}
} // namespace

void MovementArrowSprite::OnCreate() {
    auto* sprite = Object().GetComponent<Render::SpriteRenderer>();
    if (!sprite) {
        Log::Warning("MovementArrowSprite: no SpriteRenderer on '" + Object().Name() + "'", &Object());
        return;
    }
    static const std::shared_ptr<Render::Texture> arrow = MakeArrow();
    sprite->Sprite = arrow;
}

} // namespace Ketch::Components
