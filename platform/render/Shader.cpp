#include "platform/render/Shader.h"

#include <array>

namespace Platform::Render {

namespace {
constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kBlack{0.0f, 0.0f, 0.0f, 1.0f};

constexpr ShaderColorDefault kLitColors[] = {{"_MainColor", kWhite}, {"_EmissionColor", kBlack}};
constexpr ShaderFloatDefault kLitFloats[] = {{"_Specular", 0.12f}, {"_Shininess", 24.0f}};
constexpr ShaderColorDefault kUnlitColors[] = {{"_MainColor", kWhite}, {"_EmissionColor", kBlack}};
constexpr ShaderColorDefault kSkyColors[] = {{"_TopColor", {0.29f, 0.56f, 0.93f, 1.0f}},
                                             {"_HorizonColor", {0.80f, 0.90f, 0.98f, 1.0f}},
                                             {"_BottomColor", {0.93f, 0.91f, 0.86f, 1.0f}}};
constexpr ShaderFloatDefault kSkyFloats[] = {{"_Exponent", 0.6f}};
constexpr ShaderColorDefault kTintColors[] = {{"_MainColor", kWhite}};
constexpr ShaderFloatDefault kSoftFloats[] = {{"_Softness", 0.6f}};
constexpr ShaderColorDefault kBlobColors[] = {{"_MainColor", {0.0f, 0.0f, 0.0f, 1.0f}}};

struct Table {
    Shader Lit{"Lit", ShaderKind::Lit, BlendMode::Opaque, kLitColors, kLitFloats};
    Shader Unlit{"Unlit", ShaderKind::Unlit, BlendMode::Opaque, kUnlitColors, {}};
    Shader UnlitTransparent{"Unlit/Transparent", ShaderKind::Unlit, BlendMode::Alpha, kUnlitColors, {}};
    Shader Sky{"Sky/Gradient", ShaderKind::Sky, BlendMode::Opaque, kSkyColors, kSkyFloats};
    Shader ParticlesAlpha{"Particles/Alpha", ShaderKind::Particle, BlendMode::Alpha, kTintColors,
                          kSoftFloats};
    Shader ParticlesAdditive{"Particles/Additive", ShaderKind::Particle, BlendMode::Additive, kTintColors,
                             kSoftFloats};
    Shader Sprite{"Sprite", ShaderKind::Sprite, BlendMode::Alpha, kTintColors, {}};
    Shader Trail{"Trail", ShaderKind::Trail, BlendMode::Alpha, kTintColors, kSoftFloats};
    Shader Blob{"BlobShadow", ShaderKind::BlobShadow, BlendMode::Alpha, kBlobColors, {}};
    std::array<const Shader*, 9> All{
        &Lit, &Unlit, &UnlitTransparent, &Sky, &ParticlesAlpha, &ParticlesAdditive, &Sprite, &Trail, &Blob};
};

uint8_t s_nextId = 0;

Table& Shaders() {
    static Table table;
    return table;
}
} // namespace

Shader::Shader(std::string name, ShaderKind kind, BlendMode blend, std::span<const ShaderColorDefault> colors,
               std::span<const ShaderFloatDefault> floats)
    : _name(std::move(name)), _kind(kind), _blend(blend), _id(s_nextId++), _colors(colors), _floats(floats) {}

const Shader* Shader::Find(std::string_view name) {
    for (const Shader* s : Shaders().All)
        if (s->Name() == name) return s;
    return nullptr;
}

std::span<const Shader* const> Shader::All() {
    return Shaders().All;
}

const Shader& Shader::Lit() {
    return Shaders().Lit;
}
const Shader& Shader::Unlit() {
    return Shaders().Unlit;
}
const Shader& Shader::UnlitTransparent() {
    return Shaders().UnlitTransparent;
}
const Shader& Shader::SkyGradient() {
    return Shaders().Sky;
}
const Shader& Shader::ParticlesAlpha() {
    return Shaders().ParticlesAlpha;
}
const Shader& Shader::ParticlesAdditive() {
    return Shaders().ParticlesAdditive;
}
const Shader& Shader::Sprite() {
    return Shaders().Sprite;
}
const Shader& Shader::Trail() {
    return Shaders().Trail;
}
const Shader& Shader::BlobShadow() {
    return Shaders().Blob;
}

} // namespace Platform::Render
