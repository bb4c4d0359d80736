#include "platform/ui/Sprite.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Platform::UI {

Sprite LoadSprite(const std::string& path, std::string& error) {
    int w = 0, h = 0, n = 0;
    stbi_set_flip_vertically_on_load(1);
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!pixels) {
        error = "cannot load the image '" + path +
                "': " + (stbi_failure_reason() ? stbi_failure_reason() : "unknown");
        return nullptr;
    }
    auto sprite = std::make_shared<SpriteData>();
    sprite->Name = path;
    sprite->Width = w;
    sprite->Height = h;
    sprite->Rgba.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
    stbi_image_free(pixels);
    return sprite;
}

Sprite MakeDiscSprite(int size, float softness) {
    auto sprite = std::make_shared<SpriteData>();
    sprite->Name = "disc";
    sprite->Width = sprite->Height = size;
    sprite->Rgba.resize(size_t(size * size * 4));
    float r = float(size) * 0.5f;
    float soft = std::max(softness, 1e-3f);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(float(x) + 0.5f - r, float(y) + 0.5f - r) / r; // 0 centre, 1 edge
            float a = std::clamp((1.0f - d) / soft, 0.0f, 1.0f);
            uint8_t* p = &sprite->Rgba[size_t((y * size + x) * 4)];
            p[0] = p[1] = p[2] = 255;
            p[3] = uint8_t(a * a * (3 - 2 * a) * 255.0f);
        }
    return sprite;
}

} // namespace Platform::UI
