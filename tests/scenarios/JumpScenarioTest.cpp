// The shot jump in the real game, headless. The built-in player swipes into jumps and marks the
// enemies it sees; with jumps started by zones (manual jumps off), Level2's zones leap by
// themselves, each group once per round, whatever the player swipes.

#include "tests/scenarios/TraceEvents.h"
#include "tests/support/RunProgram.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace {

using Platform::Testing::TempDir;
using Platform::Testing::TraceEvents;

struct JumpRun {
    std::vector<int> TakeoffsPerRound; // one entry per round started
    int Stages = 0, Marks = 0, MarkedDied = 0, Landings = 0;
    std::vector<float> Scales;    // every time scale written
    float ScaleAtLanding = -1.0f; // the time scale when the last landing was traced
};

JumpRun Summarise(const std::vector<nlohmann::json>& events) {
    JumpRun r;
    std::set<std::string> marked;
    for (const auto& e : events) {
        const std::string type = e.value("type", "");
        if (type == "event" && e.value("name", "") == "RoundStarted") {
            r.TakeoffsPerRound.push_back(0);
        } else if (type == "shotjump") {
            const std::string ev = e.value("event", "");
            if (ev == "takeoff" && !r.TakeoffsPerRound.empty()) ++r.TakeoffsPerRound.back();
            if (ev == "stage" && e.value("active", false)) ++r.Stages;
            if (ev == "landed") {
                ++r.Landings;
                r.ScaleAtLanding = r.Scales.empty() ? -1.0f : r.Scales.back();
            }
        } else if (type == "mark") {
            ++r.Marks;
            if (e["enemy"].is_string()) marked.insert(e["enemy"].get<std::string>());
        } else if (type == "died" && !e.value("player", true) && marked.count(e.value("name", ""))) {
            ++r.MarkedDied;
            marked.erase(e.value("name", ""));
        } else if (type == "timescale" && r.TakeoffsPerRound.size() >= 2) {
            // The first level teaches the jump: its stage stops time fully; later stages slow it.
            r.Scales.push_back(e.value("value", 1.0f));
        } else if (type == "log" && e.value("level", "") == "error") {
            ADD_FAILURE() << e.dump();
        }
    }
    return r;
}

TEST(JumpScenarioTest, BuiltInPlayerJumpsMarksAndItsMarksDie) {
    TempDir dir;
    auto run = Platform::Testing::RunProgram(KETCH_EXECUTABLE,
                                             {"--headless", "--autoplay", "--seconds", "60", "--data-dir",
                                              (dir / "d").string(), "--trace", (dir / "t.jsonl").string()},
                                             dir);
    ASSERT_EQ(run.Status, 0) << run.Err;
    JumpRun r = Summarise(TraceEvents(dir / "t.jsonl"));
    EXPECT_GE(r.Stages, 3);
    EXPECT_GE(r.Landings + 1, r.Stages) << "every stage lands (the run may end in the last flight)";
    EXPECT_GE(r.Marks, 2 * r.Stages);
    EXPECT_GE(r.MarkedDied, 3);
    // Around the stages time went down to the stopped scale and back to 1 by the landing (the run
    // may end in the middle of a later jump).
    ASSERT_FALSE(r.Scales.empty());
    EXPECT_NEAR(*std::min_element(r.Scales.begin(), r.Scales.end()), 0.05f, 0.02f);
    EXPECT_FLOAT_EQ(r.ScaleAtLanding, 1.0f);
}

TEST(JumpScenarioTest, ZonesLeapByThemselvesOncePerGroupWhenJumpsAreNotManual) {
    TempDir dir;
    const auto content = dir / "content";
    std::filesystem::copy(std::filesystem::path(KETCH_SOURCE_DIR) / "content", content,
                          std::filesystem::copy_options::recursive);
    {
        std::ifstream in(content / "configs/CoreConfig.json");
        auto core = nlohmann::json::parse(in, nullptr, true, /*ignore_comments=*/true);
        core["ManualJump"] = false;
        std::ofstream(content / "configs/CoreConfig.json") << core.dump(2);
    }
    auto run = Platform::Testing::RunProgram(KETCH_EXECUTABLE,
                                             {"--headless", "--autoplay", "--seconds", "80", "--level",
                                              "Level2", "--content", content.string(), "--data-dir",
                                              (dir / "d").string(), "--trace", (dir / "t.jsonl").string()},
                                             dir);
    ASSERT_EQ(run.Status, 0) << run.Err;
    JumpRun r = Summarise(TraceEvents(dir / "t.jsonl"));
    ASSERT_GE(r.TakeoffsPerRound.size(), 2u);
    // Level2 has two groups: the corner's two zones share one enemy and fire as one.
    for (size_t i = 0; i + 1 < r.TakeoffsPerRound.size(); ++i) {
        EXPECT_GE(r.TakeoffsPerRound[i], 1) << "round " << i;
        EXPECT_LE(r.TakeoffsPerRound[i], 2) << "round " << i;
    }
}

} // namespace
