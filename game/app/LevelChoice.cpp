#include "game/app/LevelChoice.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"

#include <stdexcept>

namespace Ketch::AppManagers {

using Choose = Configs::LevelsConfig::OnAllCompletedChoose;

int ChooseLevelPosition(const Configs::LevelsConfig& config, int levelIndex, LevelAnalyticsData& analytics) {
    if (levelIndex < 0) {
        Platform::Log::Error("level index is less than 0!");
        throw std::out_of_range("level index is less than 0");
    }
    analytics.IsRandom = false;
    analytics.LevelLoop = 0;
    const int n = int(config.Levels.size());
    int p = levelIndex;
    if (levelIndex >= n) {
        const Platform::IVec2 interval = config.Interval;
        switch (config.WhenAllLevelsCompletedChoose) {
        case Choose::RandomFromAll:
            p = Platform::Random::Range(0, n);
            analytics.IsRandom = true;
            break;
        case Choose::LoopAll:
            if (n == 0) throw std::out_of_range("no levels to loop over");
            p = levelIndex % n;
            analytics.LevelLoop = levelIndex / n;
            break;
        case Choose::RandomFromInterval:
            p = Platform::Random::Range(interval.x, interval.y + 1);
            analytics.IsRandom = true;
            break;
        case Choose::LoopInterval: {
            const int d = levelIndex - n, m = interval.y - interval.x + 1;
            if (m <= 0) throw std::out_of_range("the level interval is empty");
            p = interval.x + d % m;
            analytics.LevelLoop = d / m + 1;
            break;
        }
        default:
            throw std::out_of_range("unknown rule for choosing levels after the last one");
        }
    }
    if (p < 0 || p >= n)
        throw std::out_of_range("level position " + std::to_string(p) + " is not in the list");
    analytics.LevelNumber = p + 1;
    const auto& level = config.Levels[size_t(p)];
    analytics.LevelName = level ? level->TemplateName() : std::string();
    return p;
}

} // namespace Ketch::AppManagers
