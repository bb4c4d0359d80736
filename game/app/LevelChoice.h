#pragma once
// Which level template to play for a level number: the list in order, then, once every level has
// been won, by the configured rule (loop over all or an interval, or pick at random). Random picks
// use the engine's shared generator.

#include "game/app/LevelAnalyticsData.h"
#include "game/configs/LevelsConfig.h"

namespace Ketch::AppManagers {

/// The position in `config.Levels` to play for `levelIndex`, filling `analytics`. Throws
/// std::out_of_range (after logging "level index is less than 0!" for a negative index) when no
/// valid position exists: a negative index, an empty list, an interval outside the list, or an
/// unknown rule.
int ChooseLevelPosition(const Configs::LevelsConfig& config, int levelIndex, LevelAnalyticsData& analytics);

} // namespace Ketch::AppManagers
