#include "game/app/MDynamicDifficulty.h"

#include "framework/core/managers/Managers.h"
#include "game/app/Events.h"
#include "game/app/MData.h"
#include "platform/core/Log.h"

namespace Ketch::AppManagers {

using Loomwork::Core::ManagersCore::Managers;

Platform::Tasks::Task<> MDynamicDifficulty::ManagerInitialization() {
    if (!_difConfig) {
        Platform::Log::Error("[DynamicDifficultyManager]: Difficulty config is not stated");
        AbortRegistration();
        co_return;
    }
    _data = co_await Managers::ResolveAsync<MData>();
    Events::RoundFinished().Subscribe([this](bool won) { AdjustDifficulty(won); }).AddTo(LifetimeDisposables);
}

void MDynamicDifficulty::AdjustDifficulty(bool roundWon) {
    if (!_data || !_difConfig) return;
    const Configs::DynamicDifficultyConfig& config = *_difConfig;
    _data->RoundsPlayed.SetValue(_data->RoundsPlayed.Value() + 1);
    if (_data->RoundsPlayed.Value() <= config.MatchesCoundStartAfter) return;
    if (roundWon) {
        _data->WinsInARow.SetValue(_data->WinsInARow.Value() + 1);
        _data->LosesInARow.SetValue(0);
        if (_data->WinsInARow.Value() < config.WinsInARowToIncreaseDifficulty) return;
        IncreaseDifficulty();
    } else {
        _data->WinsInARow.SetValue(0);
        _data->LosesInARow.SetValue(_data->LosesInARow.Value() + 1);
        if (_data->LosesInARow.Value() < config.LosesInARowToDecreaseDifficulty) return;
        DecreaseDifficulty();
    }
    // A full streak starts both counts again, even when the step is already at its bound.
    _data->WinsInARow.SetValue(0);
    _data->LosesInARow.SetValue(0);
}

void MDynamicDifficulty::IncreaseDifficulty() {
    if (!_data || !_difConfig) return;
    if (_difConfig->MinMaxDifficulties.y > float(_data->CurrentDifficulty.Value()))
        _data->CurrentDifficulty.SetValue(_data->CurrentDifficulty.Value() + 1);
}

void MDynamicDifficulty::DecreaseDifficulty() {
    if (!_data || !_difConfig) return;
    if (_difConfig->MinMaxDifficulties.x < float(_data->CurrentDifficulty.Value()))
        _data->CurrentDifficulty.SetValue(_data->CurrentDifficulty.Value() - 1);
}

} // namespace Ketch::AppManagers
