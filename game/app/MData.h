#pragma once
// Everything the game remembers across restarts (level reached, money, settings, counters), as
// reactive properties bound to the prefs store, plus two values that live for one run only. The
// properties exist from construction, so code may subscribe before the manager initialises.

#include "framework/modules/data/DataManager.h"
#include "platform/assets/Fields.h"
#include "platform/rx/ReactiveProperty.h"

#include <cstdint>

namespace Ketch::AppManagers {

class MData : public Loomwork::Modules::Data::DataManager<MData> {
public:
    template <class V> using Property = Platform::Rx::ReactiveProperty<V>;

    // Kept in the prefs store under their own names. Level, Money and TutorialCompleted are saved
    // to disk on every change; the others reach the disk with the next save.
    Property<bool> SoundEnabled{true};
    Property<bool> VibrationEnabled{true};
    /// Rounds won so far: the position in the level sequence of the next level to load.
    Property<int32_t> Level{0};
    Property<int32_t> Money{0};
    Property<bool> TutorialCompleted{false};
    /// Rounds started and finished.
    Property<int32_t> GamesPlayed{0};
    Property<int32_t> RoundsPlayed{0};
    Property<int32_t> WinsInARow{0};
    Property<int32_t> LosesInARow{0};

    // This run only.
    /// The level shown to the player, minus one; catches up with Level when the round-end window
    /// closes after a win. Starts as the loaded Level.
    Property<int32_t> LevelIndicator{0};
    /// The difficulty step; 0 at every start of the app.
    Property<int32_t> CurrentDifficulty{0};

    static void Describe(Platform::Assets::Fields<MData>&) {}

protected:
    Platform::Tasks::Task<> ManagerInitialization() override;
};

} // namespace Ketch::AppManagers
