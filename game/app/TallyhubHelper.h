#pragma once
// Builds the analytics events: names them, fills their parameters in a fixed order, traces them
// ({"type":"analytics",...} and {"type":"progression",...}), hands them to the engine's analytics
// service (when there is one) and, when asked, echoes them to the log.

#include "platform/analytics/AnalyticsEvent.h"

#include <string>

namespace Ketch::AppManagers {

enum class RoundResults { Win = 0, Lose = 1, Leave = 2 };

class TallyhubHelper {
public:
    /// Echo every event to the log (copied from MAnalytics at its initialisation).
    static bool& LogToConsole();

    struct Track {
        static void LevelStart(int levelNumber, const std::string& levelName, int gamesPlayedCount,
                               int difficulty, int levelLoop, bool wasRandom);
        /// Also sends "level_result".
        static void LevelFinish(int levelNumber, const std::string& levelName, int gamesPlayedCount,
                                int difficulty, int levelLoop, bool wasRandom, RoundResults result, int time);
        static void LevelResult(const std::string& levelName, RoundResults result);
        static void LevelCompleted(int level);
        static void AdAvailable(const std::string& adType, const std::string& placement,
                                const std::string& result, int connection);
        static void AdStarted(const std::string& adType, const std::string& placement,
                              const std::string& result, int connection);
        static void AdWatch(const std::string& adType, const std::string& placement,
                            const std::string& result, int connection, int levelNumber,
                            const std::string& levelName, int gamesPlayedCount, int difficulty, int levelLoop,
                            bool wasRandom);
    };

    /// "win", "lose", "leaveToMenu"; std::out_of_range naming `result` for any other value.
    static std::string ParseResult(RoundResults result);
    /// Sends one event (then asks the service to send at once).
    static void ReportEvent(const std::string& eventName, const Platform::Analytics::AnalyticsParams& params);
    /// One step of the progression service.
    static void ReportProgression(Platform::Analytics::ProgressionStatus status, const std::string& stage);
};

} // namespace Ketch::AppManagers
