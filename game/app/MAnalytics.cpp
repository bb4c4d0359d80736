#include "game/app/MAnalytics.h"

#include "framework/core/managers/Managers.h"
#include "framework/modules/network/MNetwork.h"
#include "game/app/Events.h"
#include "game/app/MData.h"
#include "game/app/MWorld.h"
#include "platform/analytics/AnalyticsService.h"
#include "platform/core/Engine.h"

namespace Ketch::AppManagers {

using Loomwork::Core::ManagersCore::Managers;
using Platform::Analytics::ProgressionStatus;

namespace {
std::string StageName(const LevelAnalyticsData& level) {
    return "level_" + std::to_string(level.LevelNumber);
}
} // namespace

Platform::Tasks::Task<> MAnalytics::ManagerInitialization() {
    LogEnabled() = _logEnabled;
    if (auto* service = Object().GetEngine().Service<Platform::Analytics::AnalyticsService>();
        service && _analyticsConfig) {
        const Configs::AnalyticsConfig& c = *_analyticsConfig;
        Platform::Analytics::AnalyticsSettings settings;
        settings.FileLog = c.FileLog;
        settings.CollectorEndpoint = c.CollectorEndpoint;
        settings.BatchSize = c.BatchSize;
        settings.MaxQueuedEvents = c.MaxQueuedEvents;
        settings.RetryMinSeconds = c.RetryMinSeconds;
        settings.RetryMaxSeconds = c.RetryMaxSeconds;
        service->Configure(settings);
    }
    _data = co_await Managers::ResolveAsync<MData>();
    _world = co_await Managers::ResolveAsync<MWorld>();
    // The progression service needs no set-up of its own: its sinks are the service's.
    Events::RoundStarted().Subscribe([this] { OnRoundStarted(); }).AddTo(LifetimeDisposables);
    Events::RoundFinished().Subscribe([this](bool won) { OnRoundFinished(won); }).AddTo(LifetimeDisposables);
}

double MAnalytics::GameTimeNow() const {
    return Object().GetEngine().GetTime().TotalTime();
}

void MAnalytics::OnRoundStarted() {
    if (!_data || !_world) return;
    _data->GamesPlayed.SetValue(_data->GamesPlayed.Value() + 1);
    _roundStartTime = GameTimeNow();
    const LevelAnalyticsData& level = _world->CurrentLevelAnalyticsData();
    TallyhubHelper::Track::LevelStart(level.LevelNumber, level.LevelName, _data->GamesPlayed.Value(),
                                      level.LevelDifficulty, level.LevelLoop, level.IsRandom);
    TallyhubHelper::ReportProgression(ProgressionStatus::Start, StageName(level));
}

void MAnalytics::OnRoundFinished(bool won) {
    if (!_data || !_world) return;
    const int time = int(GameTimeNow() - _roundStartTime);
    const LevelAnalyticsData& level = _world->CurrentLevelAnalyticsData();
    TallyhubHelper::Track::LevelFinish(level.LevelNumber, level.LevelName, _data->GamesPlayed.Value(),
                                       level.LevelDifficulty, level.LevelLoop, level.IsRandom,
                                       won ? RoundResults::Win : RoundResults::Lose, time);
    if (won) TallyhubHelper::Track::LevelCompleted(_data->Level.Value());
    TallyhubHelper::ReportProgression(won ? ProgressionStatus::Complete : ProgressionStatus::Fail,
                                      StageName(level));
}

void MAnalytics::TrackLeaveToMenu() {
    if (!_data || !_world) return;
    const LevelAnalyticsData& level = _world->CurrentLevelAnalyticsData();
    // LevelFinish also sends the "level_result" with "leaveToMenu".
    TallyhubHelper::Track::LevelFinish(level.LevelNumber, level.LevelName, _data->GamesPlayed.Value(),
                                       level.LevelDifficulty, level.LevelLoop, level.IsRandom,
                                       RoundResults::Leave, int(GameTimeNow() - _roundStartTime));
}

void MAnalytics::TrackAdTryShow(const std::string& type, const std::string& placement, bool readyState) {
    TallyhubHelper::Track::AdAvailable(type, placement, readyState ? "success" : "not_available",
                                       GetConnection());
}

void MAnalytics::TrackAdShow(const std::string& type, const std::string& placement) {
    TallyhubHelper::Track::AdStarted(type, placement, "start", GetConnection());
}

void MAnalytics::TrackAdWatch(const std::string& type, const std::string& placement, bool finished) {
    if (!_data || !_world) return;
    const LevelAnalyticsData& level = _world->CurrentLevelAnalyticsData();
    TallyhubHelper::Track::AdWatch(type, placement, finished ? "watched" : "canceled", GetConnection(),
                                   level.LevelNumber, level.LevelName, _data->GamesPlayed.Value(),
                                   level.LevelDifficulty, level.LevelLoop, level.IsRandom);
}

int MAnalytics::GetConnection() const {
    using Loomwork::Modules::Network::MNetwork;
    auto* network = Managers::Resolve<MNetwork>();
    return !network || network->Status().Value() == MNetwork::InternetStatus::Connected ? 1 : 0;
}

} // namespace Ketch::AppManagers
