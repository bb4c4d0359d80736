#pragma once
// Picks the colour scheme at start-up and again when levels reload, by the configured rule
// (random every level, random after every so many won levels, or by level progression), applies it
// to the shared materials, the fog and the sky, and puts back what the previous scheme changed
// first (and when the manager goes). UI pictures follow CurrentColorScheme.

#include "framework/core/managers/Manager.h"
#include "game/configs/ColorSchemesConfig.h"
#include "platform/assets/References.h"
#include "platform/rx/ReactiveProperty.h"

#include <memory>
#include <unordered_map>

namespace Platform::Render {
class Material;
class Renderer;
class Shader;
} // namespace Platform::Render

namespace Ketch::AppManagers {

class MData;
class MWorld;

class MColorSchemes : public Loomwork::Core::ManagersCore::Manager<MColorSchemes> {
public:
    /// The scheme in force (null until the first is chosen); replays it to new subscribers.
    Platform::Rx::ReadOnlyReactiveProperty<const Configs::ColorScheme*> CurrentColorScheme() const {
        return _currentColorScheme.AsReadOnly();
    }

    void ApplyColorScheme();
    void CacheMaterialsDefaultColors(const Configs::ColorScheme& scheme);
    void RestoreMaterialsDefaultColors();

    void BindRandomEveryLevel();
    void BindRandomEveryXCompletedLevels();
    void BindChangeWithLevelProgression();

    static void Describe(Platform::Assets::Fields<MColorSchemes>& f) {
        f.Field("_schemesConfig", &MColorSchemes::_schemesConfig);
    }

protected:
    Platform::Tasks::Task<> ManagerInitialization() override;
    void OnManagerDisable() override { RestoreMaterialsDefaultColors(); }

private:
    friend struct MColorSchemesSettings; // tests set the config the way content does
    struct SavedMaterial {
        const Platform::Render::Shader* Shader;
        std::shared_ptr<Platform::Render::Material> Copy;
    };
    const Configs::ColorScheme* SchemeAt(int position) const;
    /// The scheme for the saved level number under ChangeWithLevelProgression.
    const Configs::ColorScheme* SchemeForLevel() const;
    /// A random scheme other than the current one.
    const Configs::ColorScheme* OtherRandomScheme() const;
    Platform::Render::Renderer* GetRenderer() const;

    Platform::Assets::AssetRef<Configs::ColorSchemesConfig> _schemesConfig;
    Platform::Rx::ReactiveProperty<const Configs::ColorScheme*> _currentColorScheme{nullptr};
    std::unordered_map<std::shared_ptr<Platform::Render::Material>, SavedMaterial> _defaultMatProperties;
    bool _hadFog = false;
    Platform::Color _defaultFogColor{0.0f};
    std::shared_ptr<Platform::Render::Material> _defaultSkyboxMaterial;
    MData* _data = nullptr;
    MWorld* _world = nullptr;
    int _wonSinceChange = 0;
    bool _changeDue = false;
};

} // namespace Ketch::AppManagers
