#include "platform/rx/FrameStreams.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Platform;
using namespace Platform::Rx;
using Platform::Testing::TestRuntime;

namespace {

struct OperatorCase {
    const char* Name;
    std::function<Observable<int>(Observable<int>)> Pipe;
    std::vector<int> Expected;
    bool Completes;
    bool SourceStillObserved;
};

TEST(OperatorsTest, Table) {
    const std::vector<int> input{1, 2, 2, 3, 1, 4};
    const OperatorCase cases[] = {
        {"Where", [](auto s) { return s.Where([](int v) { return v % 2 == 0; }); }, {2, 2, 4}, false, true},
        {"Select",
         [](auto s) { return s.Select([](int v) { return v * 10; }); },
         {10, 20, 20, 30, 10, 40},
         false,
         true},
        {"DistinctUntilChanged",
         [](auto s) { return s.DistinctUntilChanged(); },
         {1, 2, 3, 1, 4},
         false,
         true},
        {"First", [](auto s) { return s.First(); }, {1}, true, false},
        {"FirstMatching", [](auto s) { return s.First([](int v) { return v > 2; }); }, {3}, true, false},
        {"Take", [](auto s) { return s.Take(2); }, {1, 2}, true, false},
        {"TakeZero", [](auto s) { return s.Take(0); }, {}, true, false},
        {"TakeMore", [](auto s) { return s.Take(10); }, {1, 2, 2, 3, 1, 4}, false, true},
        {"Skip", [](auto s) { return s.Skip(4); }, {1, 4}, false, true},
        {"Chain",
         [](auto s) { return s.Skip(1).DistinctUntilChanged().Select([](int v) { return -v; }).Take(3); },
         {-2, -3, -1},
         true,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Subject<int> source;
        std::vector<int> seen;
        bool completed = false;
        c.Pipe(source.AsObservable()).Subscribe([&](int v) { seen.push_back(v); }, [&] { completed = true; });
        for (int v : input)
            source.OnNext(v);
        EXPECT_EQ(seen, c.Expected);
        EXPECT_EQ(completed, c.Completes);
        EXPECT_EQ(source.HasObservers(), c.SourceStillObserved);
    }
}

TEST(OperatorsTest, CompletionPassesThroughAndDisposeReachesTheSource) {
    Subject<int> source;
    bool completed = false;
    source.AsObservable().Where([](int) { return true; }).Subscribe([](int) {}, [&] { completed = true; });
    Subscription s = source.AsObservable().Take(5).Select([](int v) { return v; }).Subscribe([](int) {});
    source.OnCompleted();
    EXPECT_TRUE(completed);

    Subject<int> other;
    Subscription t = other.AsObservable().Take(3).Skip(1).Subscribe([](int) {});
    EXPECT_TRUE(other.HasObservers());
    t.Dispose();
    EXPECT_FALSE(other.HasObservers());
}

TEST(OperatorsTest, DelayFramesDeliversInTheTickPhaseLater) {
    TestRuntime rt;
    Subject<int> source;
    std::vector<std::pair<int, uint64_t>> seen; // value, frame
    bool completed = false;
    source.AsObservable().DelayFrames(2).Subscribe(
        [&](int v) { seen.emplace_back(v, rt.GetTime().FrameCount()); }, [&] { completed = true; });
    rt.Step(); // frame 1
    source.OnNext(7);
    source.OnNext(8);
    rt.Step(); // frame 2
    EXPECT_TRUE(seen.empty());
    source.OnCompleted();
    rt.Step(2); // frames 3, 4
    EXPECT_EQ(seen, (std::vector<std::pair<int, uint64_t>>{{7, 3}, {8, 3}}));
    EXPECT_TRUE(completed);
}

TEST(OperatorsTest, DelayRunsOnItsClock) {
    TestRuntime rt;
    Subject<int> source;
    std::vector<int> scaled, unscaled;
    source.AsObservable().Delay(0.5f, Clock::Scaled).Subscribe([&](int v) { scaled.push_back(v); });
    Subscription u =
        source.AsObservable().Delay(0.5f, Clock::Unscaled).Subscribe([&](int v) { unscaled.push_back(v); });
    rt.SetTimeScale(0.0f);
    source.OnNext(1);
    rt.StepSeconds(0.45);
    EXPECT_TRUE(unscaled.empty());
    rt.StepSeconds(0.1);
    EXPECT_EQ(unscaled, (std::vector<int>{1}));
    EXPECT_TRUE(scaled.empty());
    rt.SetTimeScale(2.0f);
    rt.StepSeconds(0.3); // 0.6 s of game time
    EXPECT_EQ(scaled, (std::vector<int>{1}));

    source.OnNext(2);
    u.Dispose(); // a pending value goes with its subscription
    rt.StepSeconds(1.0);
    EXPECT_EQ(unscaled, (std::vector<int>{1}));
    EXPECT_EQ(scaled, (std::vector<int>{1, 2}));
}

} // namespace
