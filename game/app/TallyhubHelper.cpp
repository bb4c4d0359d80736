/*
 * Track calls build a parameter list and hand it to ReportEvent, which passes it to the trace, the
 * service and the log in that order; progression steps take a shorter route with no flush and no
 * echo. The outputs do not depend on each other, so a closed trace or an absent service leaves the
 * rest working. The echo switch is the only state kept here, and the service is looked up again
 * for every report.
 */
#include "game/app/TallyhubHelper.h"

#include "platform/analytics/AnalyticsService.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Trace.h"

#include <stdexcept>

namespace Ketch::AppManagers {

using Platform::Analytics::AnalyticsParams;
using Platform::Analytics::AnalyticsService;

namespace {
AnalyticsService* Service() {
    // Looked up on each call and not cached, so no pointer outlives the engine it came from. With
    // no current engine the result is null, which both report methods test for.
    return Platform::Engine::HasCurrent() ? Platform::Engine::Current().Service<AnalyticsService>() : nullptr;
}

AnalyticsParams LevelParams(int levelNumber, const std::string& levelName, int gamesPlayedCount,
                            int difficulty, int levelLoop, bool wasRandom) {
    // Callers append their own entries after these six, and the log echo walks the list in this
    // order.
    return {{"level_number", levelNumber}, {"level_name", levelName}, {"level_count", gamesPlayedCount},
            {"level_diff", difficulty},    {"level_loop", levelLoop}, {"level_random", wasRandom}};
}

AnalyticsParams AdParams(const std::string& adType, const std::string& placement, const std::string& result,
                         int connection) {
    return {{"ad_type", adType}, {"placement", placement}, {"result", result}, {"connection", connection}};
}
} // namespace

bool& TallyhubHelper::LogToConsole() {
    // Returned by reference, so assigning to the call's result flips the switch for all later
    // events. It is off until someone does.
    static bool enabled = false;
    return enabled;
}

std::string TallyhubHelper::ParseResult(RoundResults result) {
    switch (result) {
    case RoundResults::Win:
        return "win";
    case RoundResults::Lose:
        return "lose";
    case RoundResults::Leave:
        return "leaveToMenu";
    }
    // Reached only by a value outside the enum, such as a cast integer: RoundResults(3) throws
    // "result: not a round result (3)".
    throw std::out_of_range("result: not a round result (" + std::to_string(int(result)) + ")");
}

void TallyhubHelper::ReportEvent(const std::string& eventName, const AnalyticsParams& params) {
    // Comes before the service lookup, so events are traced even when there is no engine to send
    // them.
    if (Platform::Trace::IsOpen())
        Platform::Trace::WriteOrdered(Platform::Analytics::EventJson(eventName, params));
    if (AnalyticsService* service = Service()) {
        service->ReportEvent(eventName, params);
        service->Flush();
    }
    if (!LogToConsole()) return;
    Platform::Log::Info("[Tallyhub]: " + eventName);
    for (const auto& [key, value] : params)
        Platform::Log::Info("\t " + key + " = " + Platform::Analytics::ValueToText(value));
}

void TallyhubHelper::ReportProgression(Platform::Analytics::ProgressionStatus status,
                                       const std::string& stage) {
    if (Platform::Trace::IsOpen())
        Platform::Trace::WriteOrdered(Platform::Analytics::ProgressionJson(status, stage));
    if (AnalyticsService* service = Service()) service->ReportProgression(status, stage);
}

void TallyhubHelper::Track::LevelStart(int levelNumber, const std::string& levelName, int gamesPlayedCount,
                                       int difficulty, int levelLoop, bool wasRandom) {
    ReportEvent("level_start",
                LevelParams(levelNumber, levelName, gamesPlayedCount, difficulty, levelLoop, wasRandom));
}

void TallyhubHelper::Track::LevelFinish(int levelNumber, const std::string& levelName, int gamesPlayedCount,
                                        int difficulty, int levelLoop, bool wasRandom, RoundResults result,
                                        int time) {
    AnalyticsParams params =
        LevelParams(levelNumber, levelName, gamesPlayedCount, difficulty, levelLoop, wasRandom);
    // ParseResult can throw here, before anything is reported, so a bad result sends neither
    // "level_finish" nor the "level_result" that follows it.
    params.emplace_back("result", ParseResult(result));
    params.emplace_back("time", time);
    ReportEvent("level_finish", params);
    LevelResult(levelName, result);
}

void TallyhubHelper::Track::LevelResult(const std::string& levelName, RoundResults result) {
    // The level's name is itself the parameter key: winning a level named "Forest" sends one
    // entry, Forest = win.
    ReportEvent("level_result", {{levelName, ParseResult(result)}});
}

void TallyhubHelper::Track::LevelCompleted(int level) {
    ReportEvent("level_completed", {{"level", level}});
}

void TallyhubHelper::Track::AdAvailable(const std::string& adType, const std::string& placement,
                                        const std::string& result, int connection) {
    ReportEvent("video_ads_available", AdParams(adType, placement, result, connection));
}

void TallyhubHelper::Track::AdStarted(const std::string& adType, const std::string& placement,
                                      const std::string& result, int connection) {
    ReportEvent("video_ads_started", AdParams(adType, placement, result, connection));
}

void TallyhubHelper::Track::AdWatch(const std::string& adType, const std::string& placement,
                                    const std::string& result, int connection, int levelNumber,
                                    const std::string& levelName, int gamesPlayedCount, int difficulty,
                                    int levelLoop, bool wasRandom) {
    AnalyticsParams params = AdParams(adType, placement, result, connection);
    // The temporary list lives until the loop ends, so its entries can be moved out. The event
    // carries the four ad entries first and then the six level ones, ten in all.
    for (auto& p : LevelParams(levelNumber, levelName, gamesPlayedCount, difficulty, levelLoop, wasRandom))
        params.push_back(std::move(p));
    ReportEvent("video_ads_watch", params);
}

} // namespace Ketch::AppManagers
