#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

using namespace Platform;
using Platform::Testing::TestRuntime;

namespace {

struct StepCounter : Behaviour {
    int steps = 0;
    float lastDelta = 0;
    void OnPhysicsStep() override {
        ++steps;
        lastDelta = GameTime().DeltaTime();
    }
};

TEST(TimeTest, ScaledClocksAndFixedStepsStopAtTimeScaleZero) {
    TestRuntime rt;
    auto& counter = rt.Create("C").AddComponent<StepCounter>();
    rt.StepSeconds(1.0);
    EXPECT_EQ(counter.steps, 50);
    EXPECT_NEAR(rt.GetTime().TotalTime(), 1.0, 1e-4);
    EXPECT_FLOAT_EQ(counter.lastDelta, 0.02f);

    rt.SetTimeScale(0.0f);
    double scaled = rt.GetTime().TotalTime();
    rt.StepSeconds(1.0);
    EXPECT_EQ(counter.steps, 50);
    EXPECT_DOUBLE_EQ(rt.GetTime().TotalTime(), scaled);
    EXPECT_NEAR(rt.GetTime().UnscaledTotalTime(), 2.0, 1e-4);
    EXPECT_EQ(rt.GetTime().DeltaTime(), 0.0f);
    EXPECT_GT(rt.GetTime().UnscaledDeltaTime(), 0.0f);

    rt.SetTimeScale(0.5f);
    rt.StepSeconds(1.0);
    EXPECT_EQ(counter.steps, 75);
}

TEST(TimeTest, FrameTimeIsCappedAndStepsAreLimited) {
    TestRuntime rt;
    auto& counter = rt.Create("C").AddComponent<StepCounter>();
    rt.Step(1, 0.0f);
    rt.Step(1, 2.0f); // a long stall
    EXPECT_FLOAT_EQ(rt.GetTime().DeltaTime(), Time::kMaxDeltaTime);
    EXPECT_FLOAT_EQ(rt.GetTime().UnscaledDeltaTime(), 2.0f);
    EXPECT_EQ(counter.steps, Time::kMaxPhysicsStepsPerFrame);
}

TEST(TimeTest, TimeScaleIsClampedAndCounted) {
    TestRuntime rt;
    rt.SetTimeScale(500.0f);
    EXPECT_EQ(rt.GetTime().TimeScale(), 100.0f);
    rt.SetTimeScale(-1.0f);
    EXPECT_EQ(rt.GetTime().TimeScale(), 0.0f);
    rt.Step(3);
    EXPECT_EQ(rt.GetTime().FrameCount(), 3u);
}

} // namespace
