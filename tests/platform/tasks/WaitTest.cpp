#include "platform/rx/ReactiveProperty.h"
#include "platform/tasks/Tasks.h"
#include "tests/platform/tasks/Alive.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

using namespace Platform;
using namespace Platform::Tasks;
using Platform::Testing::Alive;
using Platform::Testing::TestRuntime;

namespace {

Task<> DelayFor(float seconds, Clock clock) {
    co_await Delay(seconds, clock);
}

TEST(WaitTest, ScaledDelaysStopAtTimeScaleZeroUnscaledDoNot) {
    TestRuntime rt;
    rt.SetTimeScale(0.0f);
    Task<> scaled = DelayFor(0.5f, Clock::Scaled);
    Task<> unscaled = DelayFor(0.5f, Clock::Unscaled);
    rt.StepSeconds(0.45);
    EXPECT_FALSE(unscaled.IsCompleted());
    rt.StepSeconds(0.1);
    EXPECT_TRUE(unscaled.IsCompleted());
    rt.StepSeconds(2.0);
    EXPECT_FALSE(scaled.IsCompleted());
    rt.SetTimeScale(0.5f); // half speed: 0.5 s of game time takes 1 s
    rt.StepSeconds(0.9);
    EXPECT_FALSE(scaled.IsCompleted());
    rt.StepSeconds(0.15);
    EXPECT_TRUE(scaled.IsCompleted());
    EXPECT_TRUE(DelayFor(0.0f, Clock::Scaled).IsCompleted()); // no wait at all
}

Task<> PhysicsSteps(int& steps, int count) {
    for (int i = 0; i < count; ++i) {
        co_await NextPhysicsStep();
        ++steps;
    }
}

TEST(WaitTest, NextPhysicsStepResumesOncePerStep) {
    TestRuntime rt;
    int steps = 0;
    Task<> t = PhysicsSteps(steps, 100);
    rt.Step(60); // 50 steps of 0.02 s in one second of 1/60 s frames
    EXPECT_EQ(steps, 50);
    rt.SetTimeScale(0.0f);
    rt.Step(10);
    EXPECT_EQ(steps, 50);
}

Task<int> Until(std::function<bool()> predicate, int& checks) {
    co_await WaitUntil([&] {
        ++checks;
        return predicate();
    });
    co_return checks;
}

TEST(WaitTest, WaitUntilChecksAtOnceThenEveryFrame) {
    TestRuntime rt;
    int checksNow = 0, checks = 0, failingChecks = 0;
    bool open = false;
    EXPECT_EQ(Until([] { return true; }, checksNow).Result(), 1);
    Task<int> waiting = Until([&] { return open; }, checks);
    rt.Step(3);
    EXPECT_EQ(checks, 4);
    open = true;
    rt.Step();
    EXPECT_EQ(waiting.Result(), 5);

    Task<int> failing = Until([&]() -> bool { throw std::runtime_error("bad predicate"); }, failingChecks);
    EXPECT_TRUE(failing.IsFaulted());
}

template <class Stream> Task<std::string> FirstOf(const Stream& stream, int& alive) {
    Alive guard(alive);
    co_return co_await FirstValue(stream);
}

TEST(WaitTest, FirstValue) {
    TestRuntime rt;
    int alive = 0;
    Rx::ReactiveProperty<std::string> property("now");
    EXPECT_EQ(FirstOf(property, alive).Result(), "now");

    Rx::Subject<std::string> subject;
    Task<std::string> next = FirstOf(subject, alive);
    EXPECT_TRUE(subject.HasObservers());
    subject.OnNext("a");
    subject.OnNext("b");
    EXPECT_EQ(next.Result(), "a");
    EXPECT_FALSE(subject.HasObservers());

    Task<std::string> ended = FirstOf(subject, alive);
    subject.OnCompleted();
    EXPECT_TRUE(ended.IsFaulted());
    EXPECT_THROW(ended.Result(), std::runtime_error);

    // The stream is destroyed first: the wait can never end, so the task is destroyed unresumed.
    auto doomed = std::make_unique<Rx::Subject<std::string>>();
    Task<std::string> orphan = FirstOf(*doomed, alive);
    EXPECT_EQ(alive, 1);
    doomed.reset();
    EXPECT_EQ(alive, 0);
    EXPECT_TRUE(orphan.IsCancelled());
    EXPECT_TRUE(FirstOf(Rx::Observable<std::string>(), alive).IsCancelled()); // never emits
}

TEST(WaitTest, EveryWaitEndsWithOperationCancelled) {
    TestRuntime rt;
    Rx::Subject<int> subject;
    TaskCompletionSource<> never;
    const std::function<Task<>(CancellationToken, int&)> waits[] = {
        [](CancellationToken t, int& alive) -> Task<> {
            Alive a(alive);
            for (;;)
                co_await NextFrame(t);
        },
        [](CancellationToken t, int& alive) -> Task<> {
            Alive a(alive);
            for (;;)
                co_await NextPhysicsStep(t);
        },
        [](CancellationToken t, int& alive) -> Task<> {
            Alive a(alive);
            co_await Delay(100.0f, Clock::Scaled, t);
        },
        [](CancellationToken t, int& alive) -> Task<> {
            Alive a(alive);
            co_await Delay(100.0f, Clock::Unscaled, t);
        },
        [](CancellationToken t, int& alive) -> Task<> {
            Alive a(alive);
            co_await WaitUntil([] { return false; }, t);
        },
        [&subject](CancellationToken t, int& alive) -> Task<> {
            Alive a(alive);
            co_await FirstValue(subject, t);
        },
        [&never](CancellationToken t, int& alive) -> Task<> {
            Alive a(alive);
            co_await never.GetTask().WithCancellation(t);
        },
    };
    for (size_t i = 0; i < std::size(waits); ++i) {
        SCOPED_TRACE(i);
        CancellationTokenSource source;
        int alive = 0;
        Task<> task = waits[i](source.Token(), alive);
        rt.Step(3);
        EXPECT_EQ(alive, 1);
        EXPECT_FALSE(task.IsCompleted());
        source.Cancel();
        EXPECT_EQ(alive, 0);
        EXPECT_TRUE(task.IsCancelled());
        EXPECT_THROW(task.Result(), OperationCancelled);
        rt.Step();
    }
    EXPECT_FALSE(subject.HasObservers());
    EXPECT_FALSE(never.GetTask().IsCompleted());
}

} // namespace

namespace {

// Destroying a routine that waits inside a co_await whose arguments hold shared state must release
// that state exactly once. GCC 12 destroys such temporaries twice, which is why we build with clang.
struct Holder : Platform::Behaviour {
    std::shared_ptr<int> held;
    Platform::Rx::Subject<int> values;
    Platform::Tasks::Routine WaitOnLambda() {
        auto shared = std::make_shared<int>(1);
        held = shared;
        co_await Platform::Tasks::WaitUntil([shared] { return *shared == 2; });
    }
    Platform::Tasks::Routine WaitOnStream() {
        auto shared = std::make_shared<int>(1);
        held = shared;
        co_await Platform::Tasks::FirstValue(
            values.AsObservable().Where([shared](int v) { return v == *shared; }));
    }
};

TEST(WaitTest, StoppingARoutineReleasesWhatItsWaitHoldsOnce) {
    for (int which = 0; which < 2; ++which) {
        Platform::Testing::TestRuntime rt;
        auto& h = rt.Create("H").AddComponent<Holder>();
        auto routine = Platform::Tasks::StartRoutine(h, which == 0 ? h.WaitOnLambda() : h.WaitOnStream());
        rt.Step(2);
        routine.Stop();
        EXPECT_EQ(h.held.use_count(), 1) << which;
    }
}

} // namespace
