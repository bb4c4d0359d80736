// A player who holds the stick to the side from the start, on the real game: a pause and a
// resume first, then the run off the open start apron ends the round as a loss, once, and the
// retry brings the same level back behind the menu.

#include "tests/scenarios/TraceEvents.h"
#include "tests/support/RunProgram.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace {

using Platform::Testing::TempDir;
using Platform::Testing::TraceEvents;

// Surface pixels of the default 540 x 960 window, from the bottom left.
constexpr const char* kScript = R"([
 {"t": 1.0, "type": "down", "x": 270, "y": 300}, {"t": 1.1, "type": "up", "x": 270, "y": 300},
 {"t": 1.8, "type": "down", "x": 58, "y": 894}, {"t": 1.85, "type": "up", "x": 58, "y": 894},
 {"t": 2.5, "type": "down", "x": 270, "y": 570}, {"t": 2.55, "type": "up", "x": 270, "y": 570},
 {"t": 3.0, "type": "down", "x": 270, "y": 250}, {"t": 3.1, "type": "move", "x": 330, "y": 250},
 {"t": 3.2, "type": "move", "x": 400, "y": 250}, {"t": 15.0, "type": "up", "x": 400, "y": 250},
 {"t": 16.0, "type": "down", "x": 270, "y": 117}, {"t": 16.05, "type": "up", "x": 270, "y": 117}
])";

TEST(FallScenarioTest, HoldingTheStickSidewaysFallsLosesOnceAndTheRetryReloadsTheLevel) {
    TempDir dir;
    std::ofstream(dir / "input.json") << kScript;
    auto run = Platform::Testing::RunProgram(KETCH_EXECUTABLE,
                                             {"--headless", "--seconds", "20", "--input",
                                              (dir / "input.json").string(), "--data-dir",
                                              (dir / "d").string(), "--trace", (dir / "t.jsonl").string()},
                                             dir);
    ASSERT_EQ(run.Status, 0) << run.Err;
    std::vector<double> timeScales;
    std::vector<bool> rounds;
    double lostAt = -1.0;
    std::vector<int> levelsLoaded;
    std::vector<std::string> vibrations;
    bool menuAfterRetry = false;
    for (const auto& e : TraceEvents(dir / "t.jsonl")) {
        const std::string type = e.value("type", "");
        if (type == "timescale") {
            timeScales.push_back(e.value("value", -1.0));
        } else if (type == "event" && e.value("name", "") == "RoundFinished") {
            rounds.push_back(e.value("won", true));
            lostAt = e.value("time", -1.0);
        } else if (type == "level" && e.value("event", "") == "loaded") {
            levelsLoaded.push_back(e.value("index", -1));
        } else if (type == "vibration") {
            vibrations.push_back(e.value("name", ""));
        } else if (type == "window" && e.value("event", "") == "shown" && e.value("name", "") == "UIWMain") {
            menuAfterRetry = !rounds.empty();
        } else if (type == "log" && e.value("level", "") == "error") {
            ADD_FAILURE() << e.dump();
        }
    }
    // The pause stopped time and the resume gave it back before the run.
    EXPECT_EQ(timeScales, (std::vector<double>{0.0, 1.0}));
    ASSERT_EQ(rounds, std::vector<bool>{false});
    EXPECT_LT(lostAt, 20.0);
    EXPECT_EQ(levelsLoaded, (std::vector<int>{0, 0})) << "the same level again after the retry";
    EXPECT_TRUE(menuAfterRetry);
    // Every tap on a button buzzed, and so did the loss.
    EXPECT_GE(std::count(vibrations.begin(), vibrations.end(), "UIButtonClick"), 4);
    EXPECT_EQ(std::count(vibrations.begin(), vibrations.end(), "RoundLose"), 1);
}

} // namespace
