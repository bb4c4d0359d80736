#pragma once
// A shader says how a material is drawn: which GL program family, how it blends and which
// properties it reads (with their defaults). Shaders are built in and live for the whole run;
// materials point at them, so giving a material another shader is a pointer change that keeps the
// material's properties.

#include "platform/math/Math.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Platform::Render {

enum class ShaderKind : uint8_t { Lit, Unlit, Sky, Particle, Sprite, Trail, BlobShadow };
enum class BlendMode : uint8_t { Opaque, Alpha, Additive };

struct ShaderColorDefault {
    std::string_view Name;
    Color Value;
};
struct ShaderFloatDefault {
    std::string_view Name;
    float Value;
};

class Shader {
public:
    Shader(std::string name, ShaderKind kind, BlendMode blend, std::span<const ShaderColorDefault> colors,
           std::span<const ShaderFloatDefault> floats);
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    const std::string& Name() const { return _name; }
    ShaderKind Kind() const { return _kind; }
    BlendMode Blend() const { return _blend; }
    bool Transparent() const { return _blend != BlendMode::Opaque; }
    /// Dense index among the built-in shaders (sort keys, program tables).
    uint8_t Id() const { return _id; }
    std::span<const ShaderColorDefault> ColorDefaults() const { return _colors; }
    std::span<const ShaderFloatDefault> FloatDefaults() const { return _floats; }

    /// A built-in shader by name ("Lit", "Unlit", "Unlit/Transparent", "Sky/Gradient",
    /// "Particles/Alpha", "Particles/Additive", "Sprite", "Trail", "BlobShadow"); null when unknown.
    static const Shader* Find(std::string_view name);
    static std::span<const Shader* const> All();

    static const Shader& Lit();
    static const Shader& Unlit();
    static const Shader& UnlitTransparent();
    static const Shader& SkyGradient();
    static const Shader& ParticlesAlpha();
    static const Shader& ParticlesAdditive();
    static const Shader& Sprite();
    static const Shader& Trail();
    static const Shader& BlobShadow();

private:
    std::string _name;
    ShaderKind _kind;
    BlendMode _blend;
    uint8_t _id = 0;
    std::span<const ShaderColorDefault> _colors;
    std::span<const ShaderFloatDefault> _floats;
};

} // namespace Platform::Render
