#pragma once
// How win and loss streaks move the difficulty step, and within which bounds.

#include "platform/assets/ConfigAsset.h"
#include "platform/assets/Fields.h"
#include "platform/math/Math.h"

#include <cmath>

namespace Ketch::Configs {

class DynamicDifficultyConfig : public Platform::Assets::ConfigAsset {
public:
    /// x: the lowest step, y: the highest; whole numbers.
    Platform::Vec2 MinMaxDifficulties{0.0f, 0.0f};
    /// Finished rounds after which the step starts to move (spelled as the designers know it).
    int MatchesCoundStartAfter = 0;
    int WinsInARowToIncreaseDifficulty = 1;
    int LosesInARowToDecreaseDifficulty = 1;

    /// Bounds cut to whole numbers toward zero; counts kept in range (streaks of at least 1).
    void OnValidate() override {
        MinMaxDifficulties = {std::trunc(MinMaxDifficulties.x), std::trunc(MinMaxDifficulties.y)};
        MatchesCoundStartAfter = MatchesCoundStartAfter < 0 ? 0 : MatchesCoundStartAfter;
        WinsInARowToIncreaseDifficulty =
            WinsInARowToIncreaseDifficulty < 1 ? 1 : WinsInARowToIncreaseDifficulty;
        LosesInARowToDecreaseDifficulty =
            LosesInARowToDecreaseDifficulty < 1 ? 1 : LosesInARowToDecreaseDifficulty;
    }

    static void Describe(Platform::Assets::Fields<DynamicDifficultyConfig>& f) {
        f.Field("MinMaxDifficulties", &DynamicDifficultyConfig::MinMaxDifficulties)
            .Field("MatchesCoundStartAfter", &DynamicDifficultyConfig::MatchesCoundStartAfter)
            .Field("WinsInARowToIncreaseDifficulty", &DynamicDifficultyConfig::WinsInARowToIncreaseDifficulty)
            .Field("LosesInARowToDecreaseDifficulty",
                   &DynamicDifficultyConfig::LosesInARowToDecreaseDifficulty);
    }
};

} // namespace Ketch::Configs
