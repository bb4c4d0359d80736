#include "platform/render/Texture.h"

#include <stb_image.h>

#include <algorithm>

namespace Platform::Render {

namespace {
uint64_t s_nextTextureId = 1;

bool SizeMatches(int width, int height, size_t bytes) {
    return width > 0 && height > 0 && size_t(width) * size_t(height) * 4u == bytes;
}
} // namespace

Texture::Texture(Key, int width, int height, std::vector<uint8_t> rgba)
    : _width(width), _height(height), _rgba(std::move(rgba)), _id(s_nextTextureId++) {}

std::shared_ptr<Texture> Texture::Create(int width, int height, std::vector<uint8_t> rgba,
                                         std::string* error) {
    if (!SizeMatches(width, height, rgba.size())) {
        if (error)
            *error = "texture of " + std::to_string(width) + "x" + std::to_string(height) + " needs " +
                     std::to_string(size_t(std::max(width, 0)) * size_t(std::max(height, 0)) * 4u) +
                     " bytes, got " + std::to_string(rgba.size());
        return nullptr;
    }
    return std::make_shared<Texture>(Key{}, width, height, std::move(rgba));
}

std::shared_ptr<Texture> Texture::Load(const std::string& path, std::string* error) {
    int w = 0, h = 0, channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        if (error) *error = "cannot read image '" + path + "': " + stbi_failure_reason();
        return nullptr;
    }
    std::vector<uint8_t> pixels(data, data + size_t(w) * size_t(h) * 4u);
    stbi_image_free(data);
    return Create(w, h, std::move(pixels), error);
}

const std::shared_ptr<Texture>& Texture::White() {
    static const std::shared_ptr<Texture> white = Create(1, 1, {255, 255, 255, 255});
    return white;
}

bool Texture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
    if (!SizeMatches(width, height, rgba.size())) return false;
    _width = width;
    _height = height;
    _rgba = std::move(rgba);
    ++_version;
    return true;
}

} // namespace Platform::Render
