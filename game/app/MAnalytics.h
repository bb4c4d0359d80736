#pragma once
// Reports every round start and finish: keeps the count of started rounds and the round's start
// time, and hands the level description of MWorld to the event builder. Also offers the ad and
// leave-to-menu reports, which nothing in the game calls yet. Sets up the engine's analytics
// sinks from its config (the analytics.jsonl file; an HTTP collector when an endpoint is set).

#include "framework/core/managers/Manager.h"
#include "game/app/TallyhubHelper.h"
#include "game/configs/AnalyticsConfig.h"
#include "platform/assets/References.h"

namespace Ketch::AppManagers {

class MData;
class MWorld;

class MAnalytics : public Loomwork::Core::ManagersCore::Manager<MAnalytics> {
public:
    /// Echo every event to the log; read by the event builder.
    static bool& LogEnabled() { return TallyhubHelper::LogToConsole(); }

    void TrackLeaveToMenu();
    void TrackAdTryShow(const std::string& type, const std::string& placement, bool readyState);
    void TrackAdShow(const std::string& type, const std::string& placement);
    void TrackAdWatch(const std::string& type, const std::string& placement, bool finished);
    /// 1 when there is no network-status manager or it says connected, else 0 (never waits).
    int GetConnection() const;

    static void Describe(Platform::Assets::Fields<MAnalytics>& f) {
        f.Field("_logEnabled", &MAnalytics::_logEnabled)
            .Field("_analyticsConfig", &MAnalytics::_analyticsConfig);
    }

protected:
    Platform::Tasks::Task<> ManagerInitialization() override;

private:
    friend struct MAnalyticsSettings; // tests set the scene values through it
    void OnRoundStarted();
    void OnRoundFinished(bool won);
    /// Game time in seconds (scaled) since the app started.
    double GameTimeNow() const;

    bool _logEnabled = false;
    Platform::Assets::AssetRef<Configs::AnalyticsConfig> _analyticsConfig;
    MData* _data = nullptr;
    MWorld* _world = nullptr;
    double _roundStartTime = 0.0;
};

} // namespace Ketch::AppManagers
