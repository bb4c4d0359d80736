#pragma once
// The level list, what to play once every level has been won, and the round rewards.

#include "platform/assets/ConfigAsset.h"
#include "platform/assets/EnumNames.h"
#include "platform/assets/Fields.h"
#include "platform/assets/References.h"
#include "platform/math/Math.h"

#include <string>
#include <string_view>
#include <vector>

namespace Ketch::Configs {

class LevelsConfig : public Platform::Assets::ConfigAsset {
public:
    enum class OnAllCompletedChoose {
        RandomFromAll = 0,
        LoopAll = 1,
        RandomFromInterval = 2,
        LoopInterval = 3
    };
    friend void Describe(Platform::Assets::EnumNames<OnAllCompletedChoose>& e) {
        e("RandomFromAll", OnAllCompletedChoose::RandomFromAll)("LoopAll", OnAllCompletedChoose::LoopAll)(
            "RandomFromInterval",
            OnAllCompletedChoose::RandomFromInterval)("LoopInterval", OnAllCompletedChoose::LoopInterval);
    }

    OnAllCompletedChoose WhenAllLevelsCompletedChoose = OnAllCompletedChoose::RandomFromAll;
    /// List positions, x the first and y the last (both inclusive), for the two interval choices.
    Platform::IVec2 Interval{0, 0};
    /// Where a level's template is made (with no rotation).
    Platform::Vec3 LevelSpawnPosition{0.0f};
    /// The levels in play order.
    std::vector<Platform::Assets::TemplateRef<>> Levels;
    /// Levels out of play that can be started by name (benchmarks, designers' test levels).
    std::vector<Platform::Assets::TemplateRef<>> ExtraLevels;
    int DefaultRoundReward = 50;
    int RoundRewardIncreasePerInterval = 10;
    int RoundRewardIncreaseInterval = 0;
    int MaxRoundReward = 500;

    /// Whether Interval is used (and so shown to designers).
    bool ShowInterval() const {
        return WhenAllLevelsCompletedChoose == OnAllCompletedChoose::RandomFromInterval ||
               WhenAllLevelsCompletedChoose == OnAllCompletedChoose::LoopInterval;
    }

    /// The base reward of a round, given the rounds won so far: the default reward plus one step
    /// per started block of RoundRewardIncreaseInterval won levels, at most MaxRoundReward.
    int GetRoundReward(int roundIndex) const;

    /// Interval as the level list allows it: y into 0..levels-1, then x into 0..y. With no levels
    /// the bounds cross and both read -1.
    Platform::IVec2 ClampedInterval() const;

    /// The level whose root is named `name`, in play or extra; null when there is none.
    const Platform::Assets::ObjectTemplate* FindLevel(std::string_view name) const;
    /// Every level's name, those in play first.
    std::vector<std::string> LevelNames() const;

    static void Describe(Platform::Assets::Fields<LevelsConfig>& f) {
        f.Field("WhenAllLevelsCompletedChoose", &LevelsConfig::WhenAllLevelsCompletedChoose)
            .Field("Interval", &LevelsConfig::Interval)
            .Field("LevelSpawnPosition", &LevelsConfig::LevelSpawnPosition)
            .Field("Levels", &LevelsConfig::Levels)
            .Field("ExtraLevels", &LevelsConfig::ExtraLevels)
            .Field("DefaultRoundReward", &LevelsConfig::DefaultRoundReward)
            .Field("RoundRewardIncreasePerInterval", &LevelsConfig::RoundRewardIncreasePerInterval)
            .Field("RoundRewardIncreaseInterval", &LevelsConfig::RoundRewardIncreaseInterval)
            .Field("MaxRoundReward", &LevelsConfig::MaxRoundReward);
    }
};

} // namespace Ketch::Configs
