#pragma once
// Scene-wide look: fog and the sky. Owned by the Renderer; scenes set them when they are built.

#include "platform/math/Math.h"
#include "platform/render/Material.h"

#include <memory>

namespace Platform::Render {

enum class FogMode : uint8_t { Linear, Exponential, ExponentialSquared };

struct RenderSettings {
    bool Fog = false;
    FogMode Falloff = FogMode::Linear;
    Color FogColor{0.80f, 0.90f, 0.98f, 1.0f};
    float FogStart = 20.0f;   // metres, linear fog
    float FogEnd = 120.0f;    // metres, linear fog
    float FogDensity = 0.02f; // per metre, exponential fog
    /// Drawn behind everything by cameras that clear with the sky (a "Sky/..." shader); null
    /// leaves the camera's background colour.
    std::shared_ptr<Material> Skybox = Material::Create(Shader::SkyGradient(), "Sky");

    /// How much fog covers a point `distance` metres away (0 none .. 1 all).
    float FogAmount(float distance) const;
};

} // namespace Platform::Render
