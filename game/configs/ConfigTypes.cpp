#include "game/configs/ConfigTypes.h"

#include "game/configs/CameraConfig.h"
#include "game/configs/CoreConfig.h"
#include "game/configs/CurvesConfig.h"
#include "game/configs/DevConfig.h"
#include "game/configs/FeedbackConfigs.h"
#include "game/configs/LevelsConfig.h"

namespace Ketch::Configs {

void RegisterTypes(Platform::Assets::TypeRegistry& registry) {
    registry.Add<CoreConfig>();
    registry.Add<DevConfig>();
    registry.Add<LevelsConfig>();
    registry.Add<CameraConfig>();
    registry.Add<CurvesConfig>();
    registry.Add<SoundsConfig>();
    registry.Add<VibrationsConfig>();
}

} // namespace Ketch::Configs
