#pragma once
// Moves the difficulty step (MData.CurrentDifficulty) up after a run of wins and down after a run
// of losses, within the configured bounds, once enough rounds have been played. Counts rounds and
// streaks in the saved data; the step itself lives for one run.

#include "framework/core/managers/Manager.h"
#include "game/configs/DynamicDifficultyConfig.h"
#include "platform/assets/References.h"

namespace Ketch::AppManagers {

class MData;

class MDynamicDifficulty : public Loomwork::Core::ManagersCore::Manager<MDynamicDifficulty> {
public:
    /// Once per finished round (through RoundFinished).
    void AdjustDifficulty(bool roundWon);
    /// One step up or down, never past the bounds.
    void IncreaseDifficulty();
    void DecreaseDifficulty();

    static void Describe(Platform::Assets::Fields<MDynamicDifficulty>& f) {
        f.Field("_difConfig", &MDynamicDifficulty::_difConfig);
    }

protected:
    Platform::Tasks::Task<> ManagerInitialization() override;

private:
    friend struct MDynamicDifficultySettings; // tests set the config the way content does
    Platform::Assets::AssetRef<Configs::DynamicDifficultyConfig> _difConfig;
    MData* _data = nullptr;
};

} // namespace Ketch::AppManagers
