#pragma once
// Checks of game content that span more than one field, which the field types cannot make on
// their own.

#include "platform/assets/ContentLibrary.h"

#include <vector>

namespace Ketch::Configs {

class LevelsConfig;

/// The problems of one levels asset: an Interval that the choice uses must lie in the level list.
void CheckLevelsConfig(const LevelsConfig& levels, std::vector<Platform::Assets::ContentProblem>& problems);

/// Applies the game's rules to every config asset under the library's root (loading them as
/// needed); the problems name the file and field.
std::vector<Platform::Assets::ContentProblem> CheckContentRules(Platform::Assets::ContentLibrary& library);

} // namespace Ketch::Configs
