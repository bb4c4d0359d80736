#include "platform/rx/DisposableBag.h"
#include "platform/rx/ReactiveProperty.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Platform::Rx;

namespace {

TEST(ReactivePropertyTest, ReplaysTheValueThenPublishesOnlyChanges) {
    ReactiveProperty<int> health(100);
    std::vector<int> seen;
    health.Subscribe([&](int v) { seen.push_back(v); });
    health.SetValue(100);
    health.SetValue(80);
    health.SetValue(80);
    health.SetValueAndForceNotify(80);
    EXPECT_EQ(seen, (std::vector<int>{100, 80, 80}));
    EXPECT_EQ(health.Value(), 80);

    ReadOnlyReactiveProperty<int> view = health;
    std::vector<int> viewed;
    view.Subscribe([&](int v) { viewed.push_back(v); });
    health.SetValue(50);
    EXPECT_EQ(viewed, (std::vector<int>{80, 50}));
    EXPECT_EQ(view.Value(), 50);
}

TEST(ReactivePropertyTest, FirstTakesTheCurrentValueAndLetsGo) {
    ReactiveProperty<std::string> state("idle");
    std::vector<std::string> seen;
    int completed = 0;
    state.AsObservable().First().Subscribe([&](const std::string& v) { seen.push_back(v); },
                                           [&] { ++completed; });
    state.SetValue("run");
    EXPECT_EQ(seen, (std::vector<std::string>{"idle"}));
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(state.HasObservers());
}

TEST(DisposableBagTest, ClearIsReusableAndDisposeIsFinal) {
    int disposed = 0;
    auto counter = [&] { return Subscription::FromAction([&] { ++disposed; }); };
    {
        DisposableBag bag;
        counter().AddTo(bag);
        bag.Add(counter());
        bag.Add(Subscription{}); // empty handles are not kept
        EXPECT_EQ(bag.Count(), 2u);
        bag.Clear();
        EXPECT_EQ(disposed, 2);
        EXPECT_EQ(bag.Count(), 0u);

        Subject<> subject;
        int calls = 0;
        subject.Subscribe([&] { ++calls; }).AddTo(bag);
        subject.OnNext();
        bag.Clear();
        subject.OnNext();
        EXPECT_EQ(calls, 1);

        counter().AddTo(bag); // reusable after Clear
        bag.Dispose();
        EXPECT_EQ(disposed, 3);
        counter().AddTo(bag); // disposed at once
        EXPECT_EQ(disposed, 4);
        EXPECT_EQ(bag.Count(), 0u);

        DisposableBag owned;
        counter().AddTo(owned);
    } // destruction disposes what is left
    EXPECT_EQ(disposed, 5);
}

} // namespace
