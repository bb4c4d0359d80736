#pragma once
// An image for the UI: RGBA8 pixels (rows bottom-up as GL expects) and a border for nine-slicing.
// The GPU copy is made by the UI renderer on first use and keyed by the sprite's address.

#include "platform/math/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Platform::UI {

struct SpriteData {
    std::string Name;
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Rgba;
};

using Sprite = std::shared_ptr<const SpriteData>;

/// Loads a PNG (or any image stb_image reads); null with `error` set on failure.
Sprite LoadSprite(const std::string& path, std::string& error);
/// A soft round disc (white, alpha falling off at the edge), for dots, blobs and glows.
Sprite MakeDiscSprite(int size, float softness);

} // namespace Platform::UI
