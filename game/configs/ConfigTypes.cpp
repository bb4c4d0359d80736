#include "game/configs/ConfigTypes.h"

#include "game/configs/AnalyticsConfig.h"
#include "game/configs/CameraConfig.h"
#include "game/configs/ColorSchemesConfig.h"
#include "game/configs/CoreConfig.h"
#include "game/configs/CurvesConfig.h"
#include "game/configs/DevConfig.h"
#include "game/configs/DynamicDifficultyConfig.h"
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
    registry.Add<DynamicDifficultyConfig>();
    registry.Add<ColorScheme>();
    registry.Add<ColorSchemesConfig>();
    registry.Add<AnalyticsConfig>();
}

} // namespace Ketch::Configs
