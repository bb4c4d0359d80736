#include "game/app/MData.h"

namespace Ketch::AppManagers {

Platform::Tasks::Task<> MData::ManagerInitialization() {
    BindBoolRP(SoundEnabled, "SoundEnabled", true, false);
    BindBoolRP(VibrationEnabled, "VibrationEnabled", true, false);
    BindIntRP(Level, "Level", 0, true);
    BindIntRP(Money, "Money", 0, true); // money paid is never lost to a kill
    BindBoolRP(TutorialCompleted, "TutorialCompleted", false, true);
    BindIntRP(GamesPlayed, "GamesPlayed", 0, false);
    BindIntRP(RoundsPlayed, "RoundsPlayed", 0, false);
    BindIntRP(WinsInARow, "WinsInARow", 0, false);
    BindIntRP(LosesInARow, "LosesInARow", 0, false);
    LevelIndicator.SetValue(Level.Value());
    co_return;
}

} // namespace Ketch::AppManagers
