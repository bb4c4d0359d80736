#pragma once
// An RGBA8 image that materials and sprites sample. The pixels stay on the CPU side; a GL backend
// uploads them on first use and again after SetPixels. Rows run top to bottom.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Platform::Render {

class Texture : public std::enable_shared_from_this<Texture> {
    struct Key {};

public:
    Texture(Key, int width, int height, std::vector<uint8_t> rgba);

    /// Null (with `error` set) when the sizes do not match the pixel count.
    static std::shared_ptr<Texture> Create(int width, int height, std::vector<uint8_t> rgba,
                                           std::string* error = nullptr);
    /// Loads a PNG or JPEG file; null with `error` naming the file when it cannot be read.
    static std::shared_ptr<Texture> Load(const std::string& path, std::string* error = nullptr);
    /// A 1x1 white texture shared by everything that draws without one.
    static const std::shared_ptr<Texture>& White();

    int Width() const { return _width; }
    int Height() const { return _height; }
    const std::vector<uint8_t>& Pixels() const { return _rgba; }
    /// False (nothing changes) when the sizes do not match the pixel count.
    bool SetPixels(int width, int height, std::vector<uint8_t> rgba);

    uint64_t Id() const { return _id; }
    uint32_t Version() const { return _version; }

private:
    int _width;
    int _height;
    std::vector<uint8_t> _rgba;
    uint64_t _id;
    uint32_t _version = 0;
};

} // namespace Platform::Render
