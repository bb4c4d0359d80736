#include "platform/rx/FrameStreams.h"
#include "platform/rx/DisposableBag.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Platform;
using namespace Platform::Rx;
using Platform::Testing::TestRuntime;

namespace {

std::vector<std::string>* g_calls = nullptr;

struct Handlers : Behaviour {
    void OnTick() override { g_calls->push_back("OnTick"); }
    void OnLateTick() override { g_calls->push_back("OnLateTick"); }
    void OnPhysicsStep() override { g_calls->push_back("OnPhysicsStep"); }
};

TEST(FrameStreamsTest, StreamsFollowTheHandlersOfTheirPhase) {
    TestRuntime rt;
    std::vector<std::string> calls;
    g_calls = &calls;
    rt.Create("A").AddComponent<Handlers>();
    DisposableBag bag;
    EveryTick().Subscribe([&] { calls.push_back("tick"); }).AddTo(bag);
    EveryLateTick().Subscribe([&] { calls.push_back("late"); }).AddTo(bag);
    EveryPhysicsStep().Subscribe([&] { calls.push_back("physics"); }).AddTo(bag);
    rt.Step(); // first frame: no physics step yet, OnFirstTick instead of OnTick handlers list
    calls.clear();
    rt.Step();
    EXPECT_EQ(calls,
              (std::vector<std::string>{"OnPhysicsStep", "physics", "OnTick", "tick", "OnLateTick", "late"}));
    bag.Clear();
    calls.clear();
    rt.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"OnPhysicsStep", "OnTick", "OnLateTick"}));
    g_calls = nullptr;
}

TEST(FrameStreamsTest, CountsOverASecond) {
    TestRuntime rt;
    int ticks = 0, steps = 0;
    DisposableBag bag;
    EveryTick().Subscribe([&] { ++ticks; }).AddTo(bag);
    EveryPhysicsStep().Subscribe([&] { ++steps; }).AddTo(bag);
    rt.Step(60);
    EXPECT_EQ(ticks, 60);
    EXPECT_EQ(steps, 50);
}

TEST(FrameStreamsTest, TimersOnTheThreeClocks) {
    TestRuntime rt;
    struct Probe {
        Observable<Unit> Stream;
        int Values = 0;
        bool Completed = false;
    };
    Probe probes[] = {{Timer(0.5f, Clock::Scaled)},
                      {Timer(0.5f, Clock::Unscaled)},
                      {Interval(0.25f, Clock::Scaled)},
                      {Interval(0.25f, Clock::Unscaled)}};
    DisposableBag bag;
    for (auto& p : probes)
        p.Stream.Subscribe([&p] { ++p.Values; }, [&p] { p.Completed = true; }).AddTo(bag);

    rt.StepSeconds(0.4);
    EXPECT_EQ(probes[0].Values + probes[1].Values, 0);
    EXPECT_EQ(probes[2].Values, 1);
    rt.SetTimeScale(0.0f); // scaled time stops; unscaled goes on
    rt.StepSeconds(0.65);
    EXPECT_EQ(probes[0].Values, 0);
    EXPECT_EQ(probes[1].Values, 1);
    EXPECT_TRUE(probes[1].Completed);
    EXPECT_EQ(probes[2].Values, 1);
    EXPECT_EQ(probes[3].Values, 4);
    rt.SetTimeScale(1.0f);
    rt.StepSeconds(0.2);
    EXPECT_EQ(probes[0].Values, 1);
    EXPECT_TRUE(probes[0].Completed);
    EXPECT_EQ(probes[2].Values, 2);
    const int unscaledValues = probes[3].Values;
    bag.Clear();
    rt.StepSeconds(1.0);
    EXPECT_EQ(probes[2].Values, 2);
    EXPECT_EQ(probes[3].Values, unscaledValues);
}

TEST(FrameStreamsTest, OneStreamServesEngineAfterEngine) {
    const Observable<Unit> ticks = EveryTick().Where([] { return true; });
    Subscription fromFirst;
    int first = 0;
    {
        TestRuntime rt;
        fromFirst = ticks.Subscribe([&] { ++first; });
        auto timer = Timer(10.0f).Subscribe([] {}); // still waiting when the engine goes
        rt.Step(3);
    }
    EXPECT_EQ(first, 3);
    fromFirst.Dispose(); // after its engine: harmless
    TestRuntime rt;
    int second = 0;
    Subscription s = ticks.Subscribe([&] { ++second; });
    rt.Step(2);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(first, 3);
}

} // namespace
