#pragma once
// Hands out the designer-authored config assets that describe the game. The references are set
// on the manager's scene object; it never loads assets itself. A missing reference keeps the
// manager from registering, so nothing that needs it starts.

#include "framework/core/managers/Manager.h"
#include "game/configs/CameraConfig.h"
#include "game/configs/CoreConfig.h"
#include "game/configs/CurvesConfig.h"
#include "game/configs/DevConfig.h"
#include "game/configs/LevelsConfig.h"
#include "platform/assets/References.h"

namespace Ketch::AppManagers {

class MConfig : public Loomwork::Core::ManagersCore::Manager<MConfig> {
public:
    const Configs::DevConfig* Dev() const { return _devConfig.Get(); }
    const Configs::CoreConfig* Core() const { return _coreConfig.Get(); }
    const Configs::CameraConfig* Camera() const { return _cameraConfig.Get(); }
    const Configs::LevelsConfig* Levels() const { return _levelsConfig.Get(); }

    static void Describe(Platform::Assets::Fields<MConfig>& f) {
        f.Field("DevConfig", &MConfig::_devConfig)
            .Field("CoreConfig", &MConfig::_coreConfig)
            .Field("CameraConfig", &MConfig::_cameraConfig)
            .Field("LevelsConfig", &MConfig::_levelsConfig)
            .Field("CurvesConfig", &MConfig::_curvesConfig);
    }

protected:
    Platform::Tasks::Task<> ManagerInitialization() override;

private:
    friend struct MConfigSettings; // tests set the references through it

    Platform::Assets::AssetRef<Configs::DevConfig> _devConfig;
    Platform::Assets::AssetRef<Configs::CoreConfig> _coreConfig;
    Platform::Assets::AssetRef<Configs::CameraConfig> _cameraConfig;
    Platform::Assets::AssetRef<Configs::LevelsConfig> _levelsConfig;
    // Only held here so the presets asset is loaded with the scene; Curves finds it by itself.
    Platform::Assets::AssetRef<Configs::CurvesConfig> _curvesConfig;
};

} // namespace Ketch::AppManagers
