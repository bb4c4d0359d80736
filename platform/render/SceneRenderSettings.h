#pragma once
// The look of a scene or level as content: sky gradient and fog. While active it is applied to
// the engine's renderer; the settings it replaced come back when it deactivates, so a level's look
// covers the main scene's for as long as the level exists. Without a renderer (headless) it does
// nothing.

#include "platform/core/Behaviour.h"
#include "platform/render/RenderSettings.h"

namespace Platform::Render {

class Renderer;

class SceneRenderSettings final : public Behaviour {
public:
    bool Fog = true;
    FogMode Falloff = FogMode::Linear;
    Color FogColor{0.80f, 0.90f, 0.98f, 1.0f};
    float FogStart = 20.0f;
    float FogEnd = 120.0f;
    float FogDensity = 0.02f;
    Color SkyTopColor{0.29f, 0.56f, 0.93f, 1.0f};
    Color SkyHorizonColor{0.80f, 0.90f, 0.98f, 1.0f};
    Color SkyBottomColor{0.93f, 0.91f, 0.86f, 1.0f};
    float SkyExponent = 0.6f;

    /// Writes these values into `settings` (a new sky material; the old one is left as it was).
    void ApplyTo(RenderSettings& settings) const;

    void OnActivate() override;
    void OnDeactivate() override;

private:
    Renderer* _renderer = nullptr;
    RenderSettings _previous;
};

} // namespace Platform::Render
