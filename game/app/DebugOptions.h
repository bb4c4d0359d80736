#pragma once
// The developer's debug options, listed by the overlay under "Dev Panel" in builds with the
// developer panel switched on: the money and the level number, a forced win, the next or previous
// level, and wiping the saved data.

#include "platform/rx/Subject.h"

#include <string>

namespace Ketch::AppManagers {

class DebugOptions {
public:
    static constexpr const char* kCategory = "Dev Panel";
    /// The one shared instance.
    static DebugOptions& Current();
    /// Registers Current's options with the overlay's registry (once; later calls do nothing).
    static void OnStartup();

    /// MData.Money, or 0 while MData is not registered. Writes store negative values as 0 and are
    /// ignored while MData is not registered.
    int CurrentMoney() const;
    void SetCurrentMoney(int value);
    /// MData.Level; a write sets Level and LevelIndicator (not clamped).
    int CurrentLevel() const;
    void SetCurrentLevel(int value);

    /// Raises WinConditionReached: during a round it ends as a win; outside one nothing happens.
    void WinRound();
    /// Moves the level number by one (not below 0), reloads the level and starts a round on it.
    void LaunchNextLevel();
    void LaunchPreviousLevel();
    /// Deletes every saved key, then quits.
    void ResetData();

    /// The usual property-change notification (the game's own options raise none).
    Platform::Rx::Subject<std::string> PropertyChanged;
};

} // namespace Ketch::AppManagers
