#include "platform/app/Host.h"
#include "platform/app/WindowHost.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Platform;

namespace {

struct QuitProbe : Behaviour {
    int Quits = 0;
    uint64_t QuitFrame = 0;
    void OnQuit() override {
        ++Quits;
        QuitFrame = Object().GetEngine().GetTime().FrameCount();
    }
};

TEST(HeadlessHostTest, RunsToItsLimitsOnTheVirtualClock) {
    Engine engine;
    HeadlessHost host({320, 480});
    EXPECT_EQ(host.FramebufferSize(), IVec2(320, 480));
    engine.GetInput().PushKey(Key::Return);
    int frames = 0;
    bool sawKey = false;
    EXPECT_EQ(host.Run(engine, {10, std::nullopt},
                       [&](Engine& e) {
                           ++frames;
                           sawKey = sawKey || e.GetInput().KeyDown(Key::Return);
                       }),
              0);
    EXPECT_EQ(frames, 10);
    EXPECT_TRUE(sawKey);
    EXPECT_EQ(engine.GetInput().ScreenSize(), Vec2(320, 480));
    EXPECT_NEAR(engine.GetTime().UnscaledTotalTime(), 10.0 / 60.0, 1e-6);
    host.Run(engine, {std::nullopt, 0.5}, {});
    EXPECT_NEAR(engine.GetTime().UnscaledTotalTime(), 0.5, 1.0 / 60.0);
}

class WindowHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no display; run under xvfb-run";
    }
};

TEST_F(WindowHostTest, RunsFramesAndQuitsWhenTheWindowCloses) {
    WindowHost host(WindowConfig{300, 400, "host test", false, true, true});
    std::string error;
    ASSERT_TRUE(host.Open(error)) << error;
    EXPECT_EQ(host.WindowSize(), IVec2(300, 400));
    EXPECT_GE(host.FramebufferSize().x, 300);

    Engine engine;
    auto& probe = engine.CreateObject("Probe").AddComponent<QuitProbe>();
    EXPECT_EQ(host.Run(engine, {5, std::nullopt}, {}), 0);
    EXPECT_EQ(engine.GetTime().FrameCount(), 5u);
    EXPECT_NEAR(engine.GetTime().UnscaledTotalTime(), 5.0 / 60.0, 1e-6); // virtual clock

    int after = 0;
    host.RequestClose();
    EXPECT_EQ(host.Run(engine, {100, std::nullopt}, [&](Engine&) { ++after; }), 0);
    EXPECT_EQ(after, 1); // one last frame, in which OnQuit runs
    EXPECT_TRUE(engine.QuitRequested());
    EXPECT_EQ(probe.Quits, 1);
    EXPECT_EQ(probe.QuitFrame, 6u);
}

TEST_F(WindowHostTest, RealClockFeedsMeasuredFrameTimes) {
    WindowHost host(WindowConfig{200, 200, "host test", false, true, false});
    std::string error;
    ASSERT_TRUE(host.Open(error)) << error;
    Engine engine;
    engine.GetTime().SetTargetFrameRate(120);
    std::vector<float> deltas;
    host.Run(engine, {6, std::nullopt},
             [&](Engine& e) { deltas.push_back(e.GetTime().UnscaledDeltaTime()); });
    ASSERT_EQ(deltas.size(), 6u);
    EXPECT_FLOAT_EQ(deltas[0], 1.0f / 120.0f); // the first frame assumes one period
    for (float d : deltas)
        EXPECT_GT(d, 0.0f);
}

} // namespace
