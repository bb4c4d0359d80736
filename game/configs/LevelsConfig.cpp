#include "game/configs/LevelsConfig.h"

#include "platform/assets/ObjectTemplate.h"

#include <algorithm>
#include <cstdint>

namespace Ketch::Configs {

int LevelsConfig::GetRoundReward(int roundIndex) const {
    int64_t reward = DefaultRoundReward;
    if (RoundRewardIncreaseInterval >= 1 && roundIndex >= 1) {
        // One step per started block of won levels: ceil(roundIndex / interval).
        int64_t steps = (int64_t(roundIndex) + RoundRewardIncreaseInterval - 1) / RoundRewardIncreaseInterval;
        reward += steps * RoundRewardIncreasePerInterval;
    }
    return static_cast<int>(
        std::clamp<int64_t>(std::min<int64_t>(reward, MaxRoundReward), INT32_MIN, INT32_MAX));
}

Platform::IVec2 LevelsConfig::ClampedInterval() const {
    // Lower bound first, then upper, so crossed bounds (no levels) give the upper one.
    auto clamp = [](int value, int lo, int hi) { return value < lo ? lo : (value > hi ? hi : value); };
    Platform::IVec2 result = Interval;
    result.y = clamp(result.y, 0, static_cast<int>(Levels.size()) - 1);
    result.x = clamp(result.x, 0, result.y);
    return result;
}

const Platform::Assets::ObjectTemplate* LevelsConfig::FindLevel(std::string_view name) const {
    for (const auto* list : {&Levels, &ExtraLevels})
        for (const auto& level : *list)
            if (level && level->TemplateName() == name) return level.Get();
    return nullptr;
}

std::vector<std::string> LevelsConfig::LevelNames() const {
    std::vector<std::string> names;
    for (const auto* list : {&Levels, &ExtraLevels})
        for (const auto& level : *list)
            if (level) names.push_back(level->TemplateName());
    return names;
}

} // namespace Ketch::Configs
