#include "game/app/MAnalytics.h"
#include "platform/analytics/AnalyticsService.h"
#include "platform/core/Trace.h"
#include "tests/game/app/RoundScene.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace Ketch::AppManagers {
struct MAnalyticsSettings {
    static void LogEnabled(MAnalytics& m, bool on) { m._logEnabled = on; }
};
} // namespace Ketch::AppManagers

using namespace Platform;
using namespace Platform::Analytics;
using namespace Ketch::AppManagers;
using Ketch::Testing::RoundScene;

namespace {

struct Captured {
    std::vector<std::pair<std::string, AnalyticsParams>> events;
    std::vector<std::string> progression; // "start level_1"
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (auto& e : events)
            out.push_back(e.first);
        return out;
    }
    const AnalyticsParams& Params(const std::string& name) const {
        for (auto& e : events)
            if (e.first == name) return e.second;
        static const AnalyticsParams none;
        return none;
    }
};

class CaptureSink final : public IAnalyticsSink {
public:
    explicit CaptureSink(Captured& out) : _out(out) {}
    void ReportEvent(const std::string& name, const AnalyticsParams& params) override {
        _out.events.emplace_back(name, params);
    }
    void ReportProgression(ProgressionStatus status, const std::string& stage) override {
        _out.progression.push_back(std::string(ProgressionStatusName(status)) + " " + stage);
    }

private:
    Captured& _out;
};

/// The round scene with the analytics service (its file in a temporary data directory), a sink
/// that records what arrives, and the analytics manager.
struct AnalyticsScene : RoundScene {
    Testing::TempDir dir;
    AnalyticsService service{rt.GetEngine(), dir.Path()};
    Captured captured;
    explicit AnalyticsScene(bool logEnabled = false) : RoundScene(true) {
        service.AddSink(std::make_unique<CaptureSink>(captured));
        {
            Engine::BuildScope scope(rt.GetEngine());
            auto& m = rt.Create("MAnalytics").AddComponent<MAnalytics>();
            MAnalyticsSettings::LogEnabled(m, logEnabled);
        }
        rt.Step(3);
    }
    void PlayRound(bool win) {
        LoadLevelNow();
        Tasks::RunParallel(game->LaunchRound());
        rt.Step();
        rt.StepSeconds(2.0); // two seconds of game time in the round
        (win ? Events::WinConditionReached() : Events::LoseConditionReached()).OnNext();
        rt.Step();
    }
};

AnalyticsParams LevelParams(int number, const std::string& name, int count, int loop) {
    return {{"level_number", number}, {"level_name", name}, {"level_count", count},
            {"level_diff", 0},        {"level_loop", loop}, {"level_random", false}};
}

TEST(AnalyticsTest, AWonFirstRoundReportsEveryEventWithItsParameters) {
    Testing::TempDir traceDir;
    ASSERT_TRUE(Trace::Open((traceDir / "t.jsonl").string()));
    AnalyticsScene s(true);
    ASSERT_TRUE(s.Ready()) << s.rt.LogText();
    s.PlayRound(true);
    Trace::Close();
    const Captured& c = s.captured;
    EXPECT_EQ(c.Names(),
              (std::vector<std::string>{"level_start", "level_finish", "level_result", "level_completed"}));
    EXPECT_EQ(c.Params("level_start"), LevelParams(1, "LevelA", 1, 0));
    AnalyticsParams finish = LevelParams(1, "LevelA", 1, 0);
    finish.emplace_back("result", std::string("win"));
    finish.emplace_back("time", 2);
    EXPECT_EQ(c.Params("level_finish"), finish);
    EXPECT_EQ(c.Params("level_result"), (AnalyticsParams{{"LevelA", std::string("win")}}));
    EXPECT_EQ(c.Params("level_completed"), (AnalyticsParams{{"level", 0}}))
        << "reported before the win raises Level";
    EXPECT_EQ(c.progression, (std::vector<std::string>{"start level_1", "complete level_1"}));
    EXPECT_EQ(s.data->GamesPlayed.Value(), 1);

    // The log echo: the event name, then a line per parameter.
    EXPECT_EQ(s.rt.Infos("[Tallyhub]: level_start"), 1u);
    EXPECT_EQ(s.rt.Infos("\t level_name = LevelA"), 2u) << s.rt.LogText(); // start and finish
    EXPECT_EQ(s.rt.Infos("\t LevelA = win"), 1u);

    // The trace and the analytics file hold the same events, parameters in order.
    std::vector<std::string> traced, filed;
    std::ifstream trace(traceDir / "t.jsonl"), file(s.dir / AnalyticsService::kLogFile);
    for (std::string line; std::getline(trace, line);) {
        auto j = nlohmann::ordered_json::parse(line);
        if (j["type"] != "analytics" && j["type"] != "progression") continue;
        j.erase("frame");
        j.erase("time");
        traced.push_back(j.dump());
    }
    for (std::string line; std::getline(file, line);) {
        auto j = nlohmann::ordered_json::parse(line);
        EXPECT_TRUE(j["time"].is_string());
        j.erase("time");
        filed.push_back(j.dump());
    }
    ASSERT_EQ(traced.size(), 6u);
    EXPECT_EQ(traced, filed);
    EXPECT_EQ(traced[0],
              R"({"type":"analytics","name":"level_start","params":{"level_number":1,"level_name":"LevelA",)"
              R"("level_count":1,"level_diff":0,"level_loop":0,"level_random":false}})");
    EXPECT_EQ(traced[1], R"({"type":"progression","status":"start","stage":"level_1"})");
}

TEST(AnalyticsTest, ALostRoundFailsWithoutCompletingAndLoggingOffStillSends) {
    AnalyticsScene s(false);
    ASSERT_TRUE(s.Ready()) << s.rt.LogText();
    s.PlayRound(false);
    EXPECT_EQ(s.captured.Names(), (std::vector<std::string>{"level_start", "level_finish", "level_result"}));
    EXPECT_EQ(s.captured.Params("level_result"), (AnalyticsParams{{"LevelA", std::string("lose")}}));
    EXPECT_EQ(s.captured.progression, (std::vector<std::string>{"start level_1", "fail level_1"}));
    EXPECT_EQ(s.rt.Infos("[Tallyhub]"), 0u);
}

TEST(AnalyticsTest, PastTheEndOfALoopedListTheNumberRestartsAndTheLoopCounts) {
    AnalyticsScene s;
    ASSERT_TRUE(s.Ready()) << s.rt.LogText();
    // Two levels, looped: level numbers 2 and 3 play the list again as loop 1.
    const std::pair<int, AnalyticsParams> rounds[] = {{2, LevelParams(1, "LevelA", 1, 1)},
                                                      {3, LevelParams(2, "LevelB", 2, 1)},
                                                      {4, LevelParams(1, "LevelA", 3, 2)}};
    for (const auto& [level, expected] : rounds) {
        s.data->Level.SetValue(level);
        s.captured.events.clear();
        s.PlayRound(false);
        s.rt.StepSeconds(2.0);
        EXPECT_EQ(s.captured.Params("level_start"), expected) << "level " << level;
    }
}

TEST(AnalyticsTest, ResultsAndPublicReports) {
    EXPECT_EQ(TallyhubHelper::ParseResult(RoundResults::Leave), "leaveToMenu");
    EXPECT_THROW(TallyhubHelper::ParseResult(RoundResults(7)), std::out_of_range);
    AnalyticsScene s;
    ASSERT_TRUE(s.Ready()) << s.rt.LogText();
    auto* m = Loomwork::Core::ManagersCore::Managers::Resolve<MAnalytics>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetConnection(), 1) << "no network manager counts as connected";
    m->TrackAdTryShow("rewarded", "menu", false);
    m->TrackAdWatch("rewarded", "menu", true);
    m->TrackLeaveToMenu();
    EXPECT_EQ(s.captured.Names(), (std::vector<std::string>{"video_ads_available", "video_ads_watch",
                                                            "level_finish", "level_result"}));
    EXPECT_EQ(s.captured.Params("video_ads_available"),
              (AnalyticsParams{{"ad_type", std::string("rewarded")},
                               {"placement", std::string("menu")},
                               {"result", std::string("not_available")},
                               {"connection", 1}}));
    EXPECT_EQ(s.captured.Params("video_ads_watch").size(), 10u);
    EXPECT_EQ(s.captured.Params("level_result"),
              (AnalyticsParams{{"new_player", std::string("leaveToMenu")}}));
    EXPECT_TRUE(s.captured.progression.empty());
}

} // namespace
