// The jump tutorial on the real game, seen from outside: on a fresh data directory the built-in
// player is led through the first level's jump (time stops under the swipe hint and again in the
// shooting stage), wins, and the saved completion keeps the tutorial away from every later run.

#include "tests/scenarios/TraceEvents.h"
#include "tests/support/RunProgram.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using Platform::Testing::TempDir;
using Platform::Testing::TraceEvents;

struct TutorialRun {
    int PanelShows = 0;
    int Stops = 0;             // times the time scale came to 0 while the panel had been shown
    int BotsDiedBeforeWin = 0; // enemies down before the first round ended
    std::vector<bool> Rounds;
    nlohmann::json LastPrefs;
    std::vector<std::string> Errors;
};

TutorialRun Summarise(const std::vector<nlohmann::json>& events) {
    TutorialRun r;
    float scale = 1.0f;
    for (const auto& e : events) {
        const std::string type = e.value("type", "");
        if (type == "panel" && e.value("event", "") == "shown" && e.value("name", "") == "UIPTutorial") {
            ++r.PanelShows;
        } else if (type == "timescale") {
            const float next = e.value("value", 1.0f);
            if (next == 0.0f && scale != 0.0f && r.PanelShows > 0) ++r.Stops;
            scale = next;
        } else if (type == "died" && !e.value("player", true) && r.Rounds.empty()) {
            ++r.BotsDiedBeforeWin;
        } else if (type == "event" && e.value("name", "") == "RoundFinished") {
            r.Rounds.push_back(e.value("won", false));
        } else if (type == "prefs") {
            r.LastPrefs = e.value("values", nlohmann::json::object());
        } else if (type == "log" && e.value("level", "") == "error") {
            r.Errors.push_back(e.dump());
        }
    }
    return r;
}

TEST(TutorialScenarioTest, TheBuiltInPlayerIsLedThroughTheFirstJumpOnceAndWins) {
    TempDir dir;
    auto run = Platform::Testing::RunProgram(KETCH_EXECUTABLE,
                                             {"--headless", "--autoplay", "--seconds", "40", "--data-dir",
                                              (dir / "d").string(), "--trace", (dir / "t.jsonl").string()},
                                             dir);
    ASSERT_EQ(run.Status, 0) << run.Err;
    TutorialRun first = Summarise(TraceEvents(dir / "t.jsonl"));
    EXPECT_TRUE(first.Errors.empty()) << first.Errors.front();
    EXPECT_GE(first.PanelShows, 2) << "the swipe hint, then the tap hint";
    EXPECT_GE(first.Stops, 2) << "under the swipe hint and in the shooting stage";
    ASSERT_FALSE(first.Rounds.empty());
    EXPECT_TRUE(first.Rounds.front()) << "the first level is won";
    EXPECT_EQ(first.BotsDiedBeforeWin, 3);
    EXPECT_EQ(first.LastPrefs.value("TutorialCompleted", 0), 1) << first.LastPrefs.dump();

    auto again = Platform::Testing::RunProgram(KETCH_EXECUTABLE,
                                               {"--headless", "--autoplay", "--seconds", "20", "--data-dir",
                                                (dir / "d").string(), "--trace", (dir / "t2.jsonl").string()},
                                               dir);
    ASSERT_EQ(again.Status, 0) << again.Err;
    TutorialRun second = Summarise(TraceEvents(dir / "t2.jsonl"));
    EXPECT_EQ(second.PanelShows, 0);
    EXPECT_EQ(second.Stops, 0);
}

} // namespace
