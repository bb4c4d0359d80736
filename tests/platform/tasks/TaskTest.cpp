#include "platform/rx/FrameStreams.h"
#include "platform/tasks/Tasks.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace Platform;
using namespace Platform::Tasks;
using Platform::Testing::TestRuntime;

namespace {

using Calls = std::vector<std::string>;

Task<> FirstUseOfStreams(Rx::Subscription& out) {
    co_await NextFrame();
    out = Rx::EveryTick().Subscribe([] {}); // the stream hook joins while the task hook runs
}

Task<> CountChecks(int& checks) {
    co_await WaitUntil([&] {
        ++checks;
        return false;
    });
}

TEST(TaskTest, AHookJoiningMidPhaseDoesNotRunTheSchedulerTwice) {
    TestRuntime rt;
    Rx::Subscription s;
    int checks = 0;
    Task<> first = FirstUseOfStreams(s);
    Task<> counting = CountChecks(checks);
    rt.Step();
    EXPECT_TRUE(first.IsCompleted());
    EXPECT_EQ(checks, 2); // at once, then once in this frame
}

Task<int> After(int frames, int value) {
    for (int i = 0; i < frames; ++i)
        co_await NextFrame();
    co_return value;
}

Task<int> FailAfter(int frames, std::string message) {
    for (int i = 0; i < frames; ++i)
        co_await NextFrame();
    throw std::runtime_error(message);
}

Task<int> Doubled(Task<int> inner) {
    co_return 2 * co_await inner;
}

Task<> Record(Calls& calls, Task<int> inner) {
    try {
        calls.push_back("got " + std::to_string(co_await inner));
    } catch (const std::exception& e) {
        calls.push_back(std::string("caught ") + e.what());
    }
}

struct Ticker : Behaviour {
    Calls* calls = nullptr;
    void OnTick() override { calls->push_back("OnTick"); }
};

Task<> Step(Calls& calls) {
    calls.push_back("started");
    co_await NextFrame();
    calls.push_back("task");
}

TEST(TaskTest, StartsAtOnceAndResumesAfterTheTickStreams) {
    TestRuntime rt;
    Calls calls;
    rt.Create("A").AddComponent<Ticker>().calls = &calls;
    rt.Step(); // the behaviour's first frame
    calls.clear();
    Rx::Subscription s = Rx::EveryTick().Subscribe([&] { calls.push_back("stream"); });
    Task<> task = Step(calls);
    EXPECT_EQ(calls, (Calls{"started"}));
    EXPECT_FALSE(task.IsCompleted());
    rt.Step();
    EXPECT_EQ(calls, (Calls{"started", "OnTick", "stream", "task"}));
    EXPECT_TRUE(task.IsCompletedSuccessfully());
}

TEST(TaskTest, ValuesAndFailuresPassThroughNestedTasks) {
    TestRuntime rt;
    Calls calls;
    Task<int> doubled = Doubled(After(2, 21));
    Task<int> failing = Doubled(FailAfter(1, "boom"));
    Task<> recordOk = Record(calls, doubled);
    Task<> recordFail = Record(calls, failing);
    Task<int> syncFail = FailAfter(0, "at once"); // throws before any wait: the caller is unaffected
    EXPECT_TRUE(syncFail.IsFaulted());
    EXPECT_THROW(syncFail.Result(), std::runtime_error);

    EXPECT_THROW(doubled.Result(), std::logic_error); // still running
    rt.Step(3);
    EXPECT_EQ(calls, (Calls{"caught boom", "got 42"}));
    EXPECT_EQ(doubled.Result(), 42);
    EXPECT_TRUE(failing.IsFaulted());
    EXPECT_FALSE(failing.IsCancelled());
    try {
        failing.Result();
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "boom");
    }
    EXPECT_TRUE(recordFail.IsCompletedSuccessfully());
    EXPECT_EQ(rt.Errors(), 0u); // every failure was observed
}

Task<> WaitBoth(CancellationToken token, Task<int> inner) {
    co_await NextFrame(token);
    co_await inner;
}

TEST(TaskTest, CancellationEndsTheWaitAndPassesToAwaiters) {
    TestRuntime rt;
    CancellationTokenSource source;
    Task<int> inner = [](CancellationToken token) -> Task<int> {
        co_await Delay(10.0f, Clock::Scaled, token);
        co_return 1;
    }(source.Token());
    Task<int> outer = Doubled(inner);
    rt.Step(2);
    source.Cancel();
    EXPECT_TRUE(inner.IsCancelled());
    EXPECT_TRUE(outer.IsCancelled());
    EXPECT_THROW(outer.Result(), OperationCancelled);

    // A token cancelled before the wait throws at once.
    Task<> pre = WaitBoth(source.Token(), After(1, 0));
    EXPECT_TRUE(pre.IsCancelled());
    EXPECT_EQ(rt.Errors(), 0u); // cancellations are not failures
}

TEST(TaskTest, CancellationTokens) {
    CancellationTokenSource parent, other;
    auto linked =
        CancellationTokenSource::CreateLinked({parent.Token(), other.Token(), CancellationToken::None()});
    Calls calls;
    Rx::Subscription a = linked.Token().Register([&] { calls.push_back("a"); });
    Rx::Subscription b = linked.Token().Register([&] { calls.push_back("b"); });
    linked.Token().Register([&] { calls.push_back("c"); }); // handle dropped: stays registered
    b.Dispose();
    EXPECT_FALSE(linked.IsCancellationRequested());
    parent.Cancel();
    parent.Cancel();
    EXPECT_TRUE(linked.IsCancellationRequested());
    EXPECT_EQ(calls, (Calls{"a", "c"}));
    linked.Token().Register([&] { calls.push_back("late"); });
    EXPECT_EQ(calls.back(), "late");
    EXPECT_THROW(linked.Token().ThrowIfCancellationRequested(), OperationCancelled);
    EXPECT_FALSE(CancellationToken::None().IsCancellationRequested());
    EXPECT_FALSE(other.IsCancellationRequested());
}

TEST(TaskTest, WhenAll) {
    TestRuntime rt;
    Task<std::vector<int>> values =
        WhenAll(std::vector<Task<int>>{After(3, 1), After(1, 2), Task<int>::FromResult(3)});
    rt.Step(2);
    EXPECT_FALSE(values.IsCompleted());
    rt.Step();
    EXPECT_EQ(values.Result(), (std::vector<int>{1, 2, 3}));

    // Waits for every task, then the fault wins over an earlier cancellation.
    Task<int> slow = After(5, 0);
    Task<> mixed = WhenAll(Task<int>::Cancelled(), FailAfter(1, "late fault"), slow);
    rt.Step(2);
    EXPECT_FALSE(mixed.IsCompleted());
    rt.Step(3);
    EXPECT_TRUE(mixed.IsFaulted());
    EXPECT_THROW(mixed.Result(), std::runtime_error);

    // Cancelling the wait leaves the tasks running.
    CancellationTokenSource source;
    Task<int> running = After(5, 7);
    Task<> waiting = WhenAll(std::vector<Task<>>{running}, source.Token());
    Task<> waitingToo = WhenAll(source.Token(), running, After(1, 0));
    source.Cancel();
    EXPECT_TRUE(waiting.IsCancelled());
    EXPECT_TRUE(waitingToo.IsCancelled());
    rt.Step(5);
    EXPECT_EQ(running.Result(), 7);
    EXPECT_TRUE(WhenAll(std::vector<Task<>>{}).IsCompletedSuccessfully());
}

TEST(TaskTest, RunParallelLogsFailuresAndCancellations) {
    TestRuntime rt;
    int finished = 0;
    CancellationTokenSource source;
    RunParallel(FailAfter(1, "fire and forget"));
    RunParallel(FailAfter(0, "at once"));
    RunParallel(Task<>::Cancelled());
    RunParallel([](CancellationToken token) -> Task<> { co_await Delay(5.0f, token); }(source.Token()));
    RunParallel([](int& n) -> Task<> {
        co_await NextFrame();
        ++n;
    }(finished));
    EXPECT_EQ(rt.Errors("Unobserved task failure: at once"), 1u);
    EXPECT_EQ(rt.Errors("Unobserved task failure: The operation was cancelled"), 1u);
    source.Cancel(); // cancelled later, while nobody awaits it
    rt.Step(2);
    EXPECT_EQ(finished, 1); // kept running with no handle held
    EXPECT_EQ(rt.Errors("Unobserved task failure: fire and forget"), 1u);
    EXPECT_EQ(rt.Errors("Unobserved task failure: The operation was cancelled"), 2u);
    EXPECT_EQ(rt.Errors(), 4u);

    // A failed task whose handles are all dropped unobserved is reported too.
    { Task<int> dropped = FailAfter(0, "dropped"); }
    EXPECT_EQ(rt.Errors("Unobserved task failure: dropped"), 1u);
}

TEST(TaskTest, CompletionSource) {
    TestRuntime rt;
    Calls calls;
    TaskCompletionSource<int> source;
    Task<> waiter = Record(calls, source.GetTask());
    EXPECT_TRUE(source.TrySetResult(5));
    EXPECT_FALSE(source.TrySetResult(6));
    EXPECT_EQ(calls, (Calls{"got 5"}));

    auto dropped = std::make_unique<TaskCompletionSource<int>>();
    Task<int> never = dropped->GetTask();
    Task<> abandoned = Record(calls, never);
    dropped.reset(); // nobody can complete it: its awaiter is destroyed, not resumed
    EXPECT_TRUE(never.IsCancelled());
    EXPECT_TRUE(abandoned.IsCancelled());
    EXPECT_EQ(calls.size(), 1u);
}

} // namespace

namespace {

/// A behaviour whose member coroutines use `this` after their waits without checking.
struct Worker : Behaviour {
    std::vector<std::string> steps;
    Task<> AfterAFrame() {
        co_await NextFrame();
        steps.push_back("frame");
    }
    Task<> WhenReady(const bool& ready) {
        co_await WaitUntil([&] { return ready; });
        steps.push_back("ready");
    }
};

Task<> Awaiting(Task<> inner, std::string& outcome) {
    try {
        co_await inner;
        outcome = "completed";
    } catch (const OperationCancelled&) {
        outcome = "cancelled";
    }
}

} // namespace

TEST(TaskTest, AMemberCoroutineEndsWithItsBehaviour) {
    struct Case {
        const char* name;
        void (*leave)(Engine&, Worker&); // null: the worker stays
        const char* outcome;
        size_t steps;
    };
    const Case cases[] = {
        {"stays", nullptr, "completed", 3},
        {"destroyed", [](Engine& e, Worker& w) { e.Destroy(w.Object()); }, "cancelled", 0},
        {"deactivated", [](Engine&, Worker& w) { w.Object().SetActive(false); }, "cancelled", 0},
        {"disabled and enabled again", [](Engine&, Worker& w) { w.SetEnabled(false), w.SetEnabled(true); },
         "cancelled", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestRuntime rt;
        auto& worker = rt.Create("Worker").AddComponent<Worker>();
        bool ready = false;
        std::string outcome, untilOutcome;
        Task<> waiting = Awaiting(worker.AfterAFrame(), outcome);
        Task<> until = Awaiting(worker.WhenReady(ready), untilOutcome);
        Ref<Worker> alive(worker);
        RunParallel(worker.AfterAFrame());
        if (c.leave) c.leave(rt.GetEngine(), worker);
        rt.Step();
        ready = true;
        rt.Step(2);
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(untilOutcome, c.outcome);
        if (Worker* w = alive.Get()) EXPECT_EQ(w->steps.size(), c.steps);
        // Left to run on its own, such a task is reported as cancelled, as any stopped one is.
        EXPECT_EQ(rt.Errors("The operation was cancelled"), c.leave ? 1u : 0u) << rt.LogText();
    }
}

TEST(TaskTest, AMemberCoroutineStartedWhileInactiveRuns) {
    TestRuntime rt;
    auto& object = rt.Create("Worker");
    auto& worker = object.AddComponent<Worker>();
    object.SetActive(false);
    Task<> task = worker.AfterAFrame();
    rt.Step(2);
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(worker.steps, (std::vector<std::string>{"frame"}));
}
