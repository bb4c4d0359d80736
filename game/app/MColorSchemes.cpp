#include "game/app/MColorSchemes.h"

#include "framework/core/managers/Managers.h"
#include "game/app/Events.h"
#include "game/app/MData.h"
#include "game/app/MWorld.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/Renderer.h"

#include <stdexcept>

namespace Ketch::AppManagers {

using namespace Platform;
using Configs::ColorScheme;
using Configs::ColorSchemeChangeLogic;
using Loomwork::Core::ManagersCore::Managers;

Render::Renderer* MColorSchemes::GetRenderer() const {
    return Render::Renderer::Of(Object().GetEngine());
}

const ColorScheme* MColorSchemes::SchemeAt(int position) const {
    const auto& schemes = _schemesConfig->ColorSchemes;
    if (position < 0 || size_t(position) >= schemes.size())
        throw std::out_of_range("colour scheme position " + std::to_string(position) + " is outside the " +
                                std::to_string(schemes.size()) + " schemes");
    return schemes[size_t(position)].Get();
}

const ColorScheme* MColorSchemes::SchemeForLevel() const {
    const int interval = _schemesConfig->Interval;
    const int count = int(_schemesConfig->ColorSchemes.size());
    const int level = _data ? _data->Level.Value() : 0;
    // An interval of 0 keeps the first scheme; a negative one gives a negative position (an error).
    return SchemeAt(interval == 0 || count == 0 ? 0 : (level / interval) % count);
}

const ColorScheme* MColorSchemes::OtherRandomScheme() const {
    const auto& schemes = _schemesConfig->ColorSchemes;
    std::vector<const ColorScheme*> others;
    for (const auto& s : schemes)
        if (s.Get() != _currentColorScheme.Value()) others.push_back(s.Get());
    if (others.empty()) return _currentColorScheme.Value();
    return others[size_t(Random::Range(0, int(others.size())))];
}

Tasks::Task<> MColorSchemes::ManagerInitialization() {
    if (!_schemesConfig) {
        Log::Error("[ColorSchemesManager]: color schemes config is not stated");
        AbortRegistration();
        co_return;
    }
    _data = co_await Managers::ResolveAsync<MData>();
    if (Render::Renderer* renderer = GetRenderer()) {
        _hadFog = renderer->Settings().Fog;
        if (_hadFog) _defaultFogColor = renderer->Settings().FogColor;
        _defaultSkyboxMaterial = renderer->Settings().Skybox;
    }
    const Configs::ColorSchemesConfig& config = *_schemesConfig;
    if (config.ForceSpecificScheme) {
        _currentColorScheme.SetValue(SchemeAt(config.ForcedSchemeIndex));
        ApplyColorScheme();
        co_return;
    }
    if (config.ColorSchemes.size() == 1) {
        _currentColorScheme.SetValue(SchemeAt(0));
        ApplyColorScheme();
        co_return;
    }
    _currentColorScheme.SetValue(config.ChangeLogic == ColorSchemeChangeLogic::ChangeWithLevelProgression
                                     ? SchemeForLevel()
                                     : SchemeAt(Random::Range(0, int(config.ColorSchemes.size()))));
    _currentColorScheme.Subscribe([this](const ColorScheme*) { ApplyColorScheme(); })
        .AddTo(LifetimeDisposables);
    _world = co_await Managers::ResolveAsync<MWorld>();
    switch (config.ChangeLogic) {
    case ColorSchemeChangeLogic::RandomEveryLevel:
        BindRandomEveryLevel();
        break;
    case ColorSchemeChangeLogic::RandomEveryXCompletedLevels:
        BindRandomEveryXCompletedLevels();
        break;
    case ColorSchemeChangeLogic::ChangeWithLevelProgression:
        BindChangeWithLevelProgression();
        break;
    default:
        throw std::out_of_range("ChangeLogic: not a colour scheme change rule");
    }
}

void MColorSchemes::BindRandomEveryLevel() {
    if (!_world) return;
    _world->LevelReloading.Subscribe([this] { _currentColorScheme.SetValue(OtherRandomScheme()); })
        .AddTo(LifetimeDisposables);
}

void MColorSchemes::BindRandomEveryXCompletedLevels() {
    if (!_world) return;
    // Losses neither count nor reset the count.
    Events::RoundFinished()
        .Subscribe([this](bool won) {
            if (won && ++_wonSinceChange >= _schemesConfig->Interval) _changeDue = true;
        })
        .AddTo(LifetimeDisposables);
    _world->LevelReloading
        .Subscribe([this] {
            if (!_changeDue) return;
            _changeDue = false;
            _wonSinceChange = 0;
            _currentColorScheme.SetValue(OtherRandomScheme());
        })
        .AddTo(LifetimeDisposables);
}

void MColorSchemes::BindChangeWithLevelProgression() {
    if (!_world) return;
    _world->LevelReloading.Subscribe([this] { _currentColorScheme.SetValue(SchemeForLevel()); })
        .AddTo(LifetimeDisposables);
}

void MColorSchemes::ApplyColorScheme() {
    RestoreMaterialsDefaultColors();
    const ColorScheme* scheme = _currentColorScheme.Value();
    if (!scheme) return;
    CacheMaterialsDefaultColors(*scheme);
    for (const Configs::MaterialChange& change : scheme->SchemeColors) {
        if (!change.TargetMaterial) continue;
        Render::Material& target = *change.TargetMaterial->Get();
        if (change.MaterialVariant) {
            const Render::Material& variant = *change.MaterialVariant->Get();
            if (&variant == &target) continue;
            target.SetShader(variant.GetShader());
            target.CopyPropertiesFrom(variant);
        } else {
            target.SetColor(Render::Material::MainColorId(), change.MainColor);
            target.SetColor(Render::Material::EmissionColorId(), change.EmmisionColor);
        }
    }
    Render::Renderer* renderer = GetRenderer();
    if (!renderer) return;
    if (scheme->ChangeFogColor && renderer->Settings().Fog) renderer->Settings().FogColor = scheme->FogColor;
    if (scheme->ChangeSkyboxMaterial && renderer->Settings().Skybox && scheme->SchemeSkyboxMaterial)
        renderer->Settings().Skybox = scheme->SchemeSkyboxMaterial->Get();
}

void MColorSchemes::CacheMaterialsDefaultColors(const ColorScheme& scheme) {
    _defaultMatProperties.clear();
    for (const Configs::MaterialRef& ref : scheme.ColoredMaterialsList) {
        if (!ref) continue;
        const std::shared_ptr<Render::Material>& material = ref->Get();
        _defaultMatProperties[material] = {&material->GetShader(), material->Clone()};
    }
}

void MColorSchemes::RestoreMaterialsDefaultColors() {
    for (auto& [material, saved] : _defaultMatProperties) {
        material->SetShader(*saved.Shader);
        material->CopyPropertiesFrom(*saved.Copy);
    }
    Render::Renderer* renderer = GetRenderer();
    if (!renderer) return;
    Render::RenderSettings& settings = renderer->Settings();
    if (settings.Skybox && _defaultSkyboxMaterial && settings.Skybox != _defaultSkyboxMaterial)
        settings.Skybox = _defaultSkyboxMaterial;
    if (settings.Fog && _hadFog && settings.FogColor != _defaultFogColor)
        settings.FogColor = _defaultFogColor;
}

} // namespace Ketch::AppManagers
