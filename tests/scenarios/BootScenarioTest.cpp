// The real boot on the real content, headless: the loading scene hands over to the main scene, the
// start sequence marks the application initialised and the main menu is shown.

#include "tests/scenarios/TraceEvents.h"
#include "tests/support/RunProgram.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

namespace {

using Platform::Testing::TempDir;

using Platform::Testing::TraceEvents;

TEST(BootScenarioTest, LoadingSceneToInitializedToMainMenu) {
    TempDir dir;
    auto trace = dir / "t.jsonl";
    auto run = Platform::Testing::RunProgram(
        KETCH_EXECUTABLE,
        {"--headless", "--seconds", "5", "--trace", trace.string(), "--data-dir", (dir / "d").string()}, dir);
    ASSERT_EQ(run.Status, 0) << run.Err;
    std::vector<std::string> order;
    for (auto& e : TraceEvents(trace)) {
        std::string type = e.value("type", "");
        if (type == "scene") order.push_back("scene " + e.value("name", ""));
        if (type == "app") order.push_back("app " + e.value("event", ""));
        if (type == "window") order.push_back("window " + e.value("event", "") + " " + e.value("name", ""));
        if (type == "log" && e.value("level", "") == "error") ADD_FAILURE() << e.dump();
    }
    EXPECT_EQ(order, (std::vector<std::string>{"scene Loading", "scene MainScene", "app initialized",
                                               "window shown UIWMain"}));
}

TEST(BootScenarioTest, ARecordedRunReplayedWithTheSameSeedGivesTheSameTrace) {
    TempDir dir;
    dir.Write("input.json", R"([{"t": 1.0, "type": "down", "x": 40, "y": 900},
                                 {"t": 1.1, "type": "up", "x": 40, "y": 900},
                                 {"t": 1.5, "type": "key", "key": "Space"}])");
    auto run = [&](const std::string& name, std::vector<std::string> extra) {
        std::vector<std::string> args{"--headless",
                                      "--seconds",
                                      "3",
                                      "--seed",
                                      "7",
                                      "--trace",
                                      (dir / (name + ".jsonl")).string(),
                                      "--data-dir",
                                      (dir / name).string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return Platform::Testing::RunProgram(KETCH_EXECUTABLE, args, dir).Status;
    };
    ASSERT_EQ(
        run("first", {"--input", (dir / "input.json").string(), "--record", (dir / "rec.json").string()}), 0);
    ASSERT_EQ(run("second", {"--input", (dir / "rec.json").string()}), 0);
    auto first = TraceEvents(dir / "first.jsonl"), second = TraceEvents(dir / "second.jsonl");
    EXPECT_EQ(first, second);
    EXPECT_GT(first.size(), 4u);
}

} // namespace
