#include "platform/render/SceneRenderSettings.h"

#include "platform/render/Renderer.h"

#include <algorithm>
#include <vector>

namespace Platform::Render {

namespace {
// Active settings in activation order (main thread only); the last one of a renderer shows.
std::vector<SceneRenderSettings*>& Active() {
    static std::vector<SceneRenderSettings*> active;
    return active;
}
} // namespace

void SceneRenderSettings::ApplyTo(RenderSettings& settings) const {
    settings.Fog = Fog;
    settings.Falloff = Falloff;
    settings.FogColor = FogColor;
    settings.FogStart = FogStart;
    settings.FogEnd = FogEnd;
    settings.FogDensity = FogDensity;
    auto sky = Material::Create(Shader::SkyGradient(), "Sky");
    sky->SetColor("_TopColor", SkyTopColor);
    sky->SetColor("_HorizonColor", SkyHorizonColor);
    sky->SetColor("_BottomColor", SkyBottomColor);
    sky->SetFloat("_Exponent", SkyExponent);
    settings.Skybox = std::move(sky);
}

void SceneRenderSettings::OnActivate() {
    _renderer = Renderer::Of(Object().GetEngine());
    if (!_renderer) return;
    _previous = _renderer->Settings();
    ApplyTo(_renderer->Settings());
    Active().push_back(this);
}

void SceneRenderSettings::OnDeactivate() {
    if (!_renderer) return;
    // A renderer that has gone since (tests destroy theirs first) is not touched.
    const bool live = Renderer::Of(Object().GetEngine()) == _renderer;
    auto& active = Active();
    auto self = std::find(active.begin(), active.end(), this);
    if (self != active.end()) {
        // The next one of this renderer took over from this one: it now restores what this one
        // replaced. Without one, this one shows, so its predecessor comes back.
        auto next = std::find_if(self + 1, active.end(),
                                 [&](SceneRenderSettings* s) { return s->_renderer == _renderer; });
        if (next != active.end())
            (*next)->_previous = _previous;
        else if (live)
            _renderer->Settings() = _previous;
        active.erase(self);
    }
    _renderer = nullptr;
}

} // namespace Platform::Render
