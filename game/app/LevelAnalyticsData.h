#pragma once
// What analytics report about the level being played.

#include <string>

namespace Ketch::AppManagers {

struct LevelAnalyticsData {
    int LevelNumber = 0;                  // position in LevelsConfig.Levels, counted from 1
    std::string LevelName = "new_player"; // name of the chosen level's template
    int LevelDifficulty = 0;              // reported as is; nothing sets it
    bool IsRandom = false;                // picked at random after every level was won
    int LevelLoop = 0;                    // passes past the end of the list (or interval)
};

} // namespace Ketch::AppManagers
