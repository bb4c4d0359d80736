#pragma once
// An RGBA8 picture read back from the renderer (rows top to bottom), and PNG output for
// screenshots.

#include <cstdint>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

namespace Platform::Render {

struct Image {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Rgba;

    /// The pixel at column x, row y counted from the top; (0, 0, 0, 0) outside the image.
    glm::u8vec4 Pixel(int x, int y) const;
    /// Writes a PNG file; false with `error` naming the file when that fails.
    bool SavePng(const std::string& path, std::string* error = nullptr) const;
};

} // namespace Platform::Render
