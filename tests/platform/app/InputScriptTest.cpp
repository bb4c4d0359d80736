#include "platform/app/InputScript.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

using namespace Platform;
using Platform::Testing::TestRuntime;

namespace {

struct FrameLog : Behaviour {
    std::vector<std::string> seen;
    void OnTick() override {
        auto& input = Object().GetEngine().GetInput();
        for (auto& e : input.PointerEvents())
            seen.push_back(std::to_string(GameTime().FrameCount()) + ":" + std::to_string(int(e.Kind)) + "@" +
                           std::to_string(int(e.Position.x)));
        if (input.KeyDown(Key::Space)) seen.push_back(std::to_string(GameTime().FrameCount()) + ":Space");
    }
};

TEST(InputScriptTest, EventsReachTheFrameWhoseTimeIsDueAndReplayAsRecorded) {
    const char* script = R"([
        {"t": 0.05, "type": "down", "x": 100, "y": 200},
        {"t": 0.06, "type": "move", "x": 150, "y": 200},
        {"t": 0.5, "type": "up", "x": 150, "y": 200},
        {"t": 0.5, "type": "key", "key": "Space"}
    ])";
    std::vector<std::string> first;
    InputRecording recording;
    {
        TestRuntime rt;
        InputScript input;
        std::string error;
        ASSERT_TRUE(input.Parse(script, "test", error)) << error;
        FrameStartCallback feed(
            rt.GetEngine(), [&](Engine& e) { input.Feed(e.GetInput(), e.GetTime().UnscaledTotalTime()); });
        recording.Attach(rt.GetEngine().GetInput());
        auto& log = rt.Create("Log").AddComponent<FrameLog>();
        rt.Step(40);
        first = log.seen;
        EXPECT_TRUE(input.Finished());
    }
    // 0.05 s is due at frame 3 (3/60 = 0.05), 0.06 at frame 4, 0.5 at frame 30.
    EXPECT_EQ(first, (std::vector<std::string>{"3:0@100", "4:1@150", "30:2@150", "30:Space"}));
    ASSERT_EQ(recording.Events().size(), 4u);

    InputScript replay;
    for (auto& e : recording.Events())
        replay.Add(e);
    TestRuntime rt;
    FrameStartCallback feed(rt.GetEngine(),
                            [&](Engine& e) { replay.Feed(e.GetInput(), e.GetTime().UnscaledTotalTime()); });
    auto& log = rt.Create("Log").AddComponent<FrameLog>();
    rt.Step(40);
    EXPECT_EQ(log.seen, first);
}

TEST(InputScriptTest, BadScriptsNameTheEntry) {
    struct Case {
        const char* text;
        const char* fragment;
    };
    const Case cases[] = {
        {"{}", "not a JSON list"},
        {"[{\"t\": 1}]", "entry 0: \"type\" is missing"},
        {"[{\"t\": 0, \"type\": \"down\", \"x\": 1, \"y\": 1}, {\"t\": -1, \"type\": \"up\"}]",
         "entry 1: \"t\" must be a number >= 0"},
        {"[{\"t\": 0, \"type\": \"key\", \"key\": \"Tab\"}]", "entry 0: unknown \"key\""},
        {"[{\"t\": 0, \"type\": \"wiggle\"}]", "unknown \"type\" 'wiggle'"}};
    for (auto& c : cases) {
        InputScript s;
        std::string error;
        EXPECT_FALSE(s.Parse(c.text, "f.json", error));
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
        EXPECT_EQ(error.rfind("f.json", 0), 0u) << error;
    }
}

} // namespace
