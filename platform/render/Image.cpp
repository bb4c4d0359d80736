#include "platform/render/Image.h"

#include <stb_image_write.h>

namespace Platform::Render {

glm::u8vec4 Image::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= Width || y >= Height) return glm::u8vec4(0);
    const uint8_t* p = Rgba.data() + (size_t(y) * size_t(Width) + size_t(x)) * 4u;
    return {p[0], p[1], p[2], p[3]};
}

bool Image::SavePng(const std::string& path, std::string* error) const {
    if (Width <= 0 || Height <= 0 || Rgba.size() != size_t(Width) * size_t(Height) * 4u) {
        if (error) *error = "no picture to write to '" + path + "'";
        return false;
    }
    if (!stbi_write_png(path.c_str(), Width, Height, 4, Rgba.data(), Width * 4)) {
        if (error) *error = "cannot write the PNG file '" + path + "'";
        return false;
    }
    return true;
}

} // namespace Platform::Render
