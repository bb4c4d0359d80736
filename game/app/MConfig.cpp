#include "game/app/MConfig.h"

namespace Ketch::AppManagers {

Platform::Tasks::Task<> MConfig::ManagerInitialization() {
    bool failed = false;
    auto require = [&](bool present, const char* message) {
        if (present) return;
        LogError(message);
        failed = true;
    };
    require(static_cast<bool>(_devConfig), "DevConfig is not stated");
    require(static_cast<bool>(_coreConfig), "CoreConfig is not stated");
    require(static_cast<bool>(_cameraConfig), "CameraConfig is not stated");
    require(static_cast<bool>(_levelsConfig), "LevelsConfig is not stated");
    if (failed) {
        LogError("Couldn't initialize due to errors");
        AbortRegistration();
        co_return;
    }
    // Content validation reports an interval outside the level list; content that skipped it
    // still never makes the level choice index past the list.
    Configs::LevelsConfig& levels = *_levelsConfig;
    if (levels.ShowInterval() && !levels.Levels.empty() && levels.ClampedInterval() != levels.Interval) {
        Platform::IVec2 fitting = levels.ClampedInterval();
        LogWarning("LevelsConfig '" + levels.AssetPath() + "': Interval (" +
                   std::to_string(levels.Interval.x) + ", " + std::to_string(levels.Interval.y) +
                   ") lies outside the level list; using (" + std::to_string(fitting.x) + ", " +
                   std::to_string(fitting.y) + ")");
        levels.Interval = fitting;
    }
    co_return;
}

} // namespace Ketch::AppManagers
