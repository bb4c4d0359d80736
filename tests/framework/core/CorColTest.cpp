#include "framework/core/CorCol.h"
#include "framework/core/TaskExtension.h"
#include "platform/tasks/Tasks.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

using namespace Platform;
using namespace Loomwork::Core;
using Platform::Testing::TestRuntime;

namespace {

struct Host : Behaviour {};

class CorColTest : public ::testing::Test {
protected:
    void SetUp() override { rt.Step(); } // routines start inside a frame, where the clocks have a frame time

    TestRuntime rt;
    Behaviour& host = rt.Create("Host").AddComponent<Host>();
    std::vector<float> reports;
    int completions = 0;
    CorCol::ValueUpdate Record() {
        return [this](float t) { reports.push_back(t); };
    }
    CorCol::Action Complete() {
        return [this] { ++completions; };
    }
};

TEST_F(CorColTest, LerpReportsAtOnceAndCompletesOneFrameAfterTheLastReport) {
    Tasks::StartRoutine(host, CorCol::LerpValue01(1.0f, Record(), Complete()));
    ASSERT_EQ(reports.size(), 1u) << "the first report comes at once";
    EXPECT_NEAR(reports[0], 1.0f / 60.0f, 1e-4f) << "the current frame's time";
    size_t reportsAtEnd = 0;
    for (int frame = 0; frame < 70 && completions == 0; ++frame) {
        reportsAtEnd = reports.size();
        rt.Step();
    }
    ASSERT_EQ(completions, 1);
    EXPECT_EQ(reports.size(), reportsAtEnd) << "no report in the frame of completion";
    const float last = reports.back();
    EXPECT_GE(last, 1.0f);
    EXPECT_LT(last, 1.0f + 1.5f / 60.0f);
    EXPECT_LT(reports[reports.size() - 2], 1.0f);
    for (size_t i = 0; i < reports.size(); ++i)
        EXPECT_NEAR(reports[i], float(i + 1) / 60.0f, 1e-3f);
}

TEST_F(CorColTest, ClocksAndPause) {
    struct Case {
        TimeScaleType clock;
        bool endsWhilePaused;
    };
    for (const Case c : {Case{TimeScaleType::UNSCALED, true}, Case{TimeScaleType::NORMAL, false},
                         Case{TimeScaleType::FIXED_UNSCALED, false}}) {
        bool done = false;
        auto wait = [](TimeScaleType clock, bool& flag) -> Tasks::Routine {
            co_await CorCol::Delay(0.5f, clock);
            flag = true;
        };
        rt.SetTimeScale(0.0f);
        auto handle = Tasks::StartRoutine(host, wait(c.clock, done));
        rt.StepSeconds(0.55);
        EXPECT_EQ(done, c.endsWhilePaused) << int(c.clock);
        handle.Stop();
        rt.SetTimeScale(1.0f);
    }
}

TEST_F(CorColTest, FixedClockStepsOncePerPhysicsStep) {
    const double start = rt.GetTime().FixedTotalTime();
    Tasks::StartRoutine(host, CorCol::LerpValue01(1.0f, TimeScaleType::FIXED, Record(), Complete()));
    rt.Step(10);
    const int steps = int(std::lround((rt.GetTime().FixedTotalTime() - start) / 0.02));
    ASSERT_EQ(int(reports.size()), steps + 1);
    for (size_t i = 0; i < reports.size(); ++i)
        EXPECT_NEAR(reports[i], 0.02f * float(i + 1), 1e-4f);
}

TEST_F(CorColTest, ZeroOrNegativeDurationReportsOneOnceAndCompletesAfterOneWait) {
    for (float duration : {0.0f, -1.0f}) {
        SCOPED_TRACE(duration);
        reports.clear();
        completions = 0;
        Tasks::StartRoutine(host, CorCol::LerpValue01(duration, Record(), Complete()));
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0], 1.0f); // the same as the UI tweens, never a division by zero
        EXPECT_EQ(completions, 0);
        rt.Step();
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(reports.size(), 1u);
    }
}

TEST_F(CorColTest, CurveAndDelayActionAndStopping) {
    Tasks::StartRoutine(host,
                        CorCol::LerpValue01(0.05f, Math::AnimationCurve::Linear(0, 10, 1, 20), Record()));
    ASSERT_FALSE(reports.empty());
    EXPECT_NEAR(reports[0], 10.0f + 10.0f / 3.0f, 1e-3f);

    rt.Step(1, 0.25f); // quarter-second frames keep t exact
    Tasks::StartRoutine(host, CorCol::DelayAction(1.0f, Complete()));
    auto stopped = Tasks::StartRoutine(host, CorCol::LerpValue01(
                                                 1.0f, [](float) {}, Complete()));
    stopped.Stop();
    rt.Step(3, 0.25f);
    EXPECT_EQ(completions, 0) << "t reached 1 at the fourth step: it ends after that step's wait";
    rt.Step(1, 0.25f);
    EXPECT_EQ(completions, 1);
    rt.Step(3, 0.25f);
    EXPECT_EQ(completions, 1) << "the stopped one never completes";
    host.SetEnabled(false);
}

TEST(TaskExtensionTest, FailuresOfForgottenTasksAreLogged) {
    TestRuntime rt;
    auto failing = []() -> Tasks::Task<> {
        co_await Tasks::NextFrame();
        throw std::runtime_error("lost");
    };
    TaskExtension::RunParallel(failing());
    rt.Step();
    EXPECT_EQ(rt.Errors("lost"), 1u);
}

} // namespace
