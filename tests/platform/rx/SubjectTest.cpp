#include "platform/rx/Subject.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Platform::Rx;

namespace {

using Calls = std::vector<std::string>;

TEST(SubjectTest, DeliversInSubscriptionOrderAndLateSubscribersWaitForTheNextValue) {
    Subject<int> subject;
    Calls calls;
    Subscription late;
    subject.Subscribe([&](int v) { calls.push_back("a" + std::to_string(v)); });
    subject.Subscribe([&](int v) {
        calls.push_back("b" + std::to_string(v));
        if (late.IsEmpty())
            late = subject.Subscribe([&](int w) { calls.push_back("late" + std::to_string(w)); });
    });
    subject.OnNext(1);
    EXPECT_EQ(calls, (Calls{"a1", "b1"}));
    calls.clear();
    subject.OnNext(2);
    EXPECT_EQ(calls, (Calls{"a2", "b2", "late2"}));
}

TEST(SubjectTest, DisposingDuringDeliveryStopsThoseSubscribersAtOnce) {
    Subject<> subject;
    Calls calls;
    Subscription self, victim;
    subject.Subscribe([&] {
        calls.push_back("killer");
        victim.Dispose(); // a later subscriber of the same delivery
    });
    self = subject.Subscribe([&] {
        calls.push_back("self");
        self.Dispose();
    });
    victim = subject.Subscribe([&] { calls.push_back("victim"); });
    subject.Subscribe([&] { calls.push_back("last"); });

    subject.OnNext();
    subject.OnNext();
    EXPECT_EQ(calls, (Calls{"killer", "self", "last", "killer", "last"}));
    EXPECT_TRUE(subject.HasObservers());
}

TEST(SubjectTest, NestedDeliveryKeepsOrderAndCompactsAfterwards) {
    Subject<int> subject;
    Calls calls;
    Subscription b;
    subject.Subscribe([&](int v) {
        calls.push_back("a" + std::to_string(v));
        if (v == 1) subject.OnNext(2);
    });
    b = subject.Subscribe([&](int v) {
        calls.push_back("b" + std::to_string(v));
        if (v == 2) b.Dispose();
    });
    subject.OnNext(1);
    // b goes during the inner delivery, so the outer one skips it.
    EXPECT_EQ(calls, (Calls{"a1", "a2", "b2"}));
}

TEST(SubjectTest, CompletionEndsTheStream) {
    Subject<int> subject;
    int values = 0, completions = 0;
    subject.Subscribe([&](int) { ++values; }, [&] { ++completions; });
    subject.OnNext(1);
    subject.OnCompleted();
    subject.OnNext(2);
    subject.OnCompleted();
    EXPECT_EQ(values, 1);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(subject.HasObservers());
    // A late subscriber hears of the end at once and holds nothing.
    EXPECT_TRUE(subject.Subscribe([&](int) { ++values; }, [&] { ++completions; }).IsEmpty());
    EXPECT_EQ(completions, 2);
}

TEST(SubjectTest, DroppingTheHandleKeepsTheSubscriptionAndDisposeFreesTheCallback) {
    Subject<> subject;
    auto token = std::make_shared<int>(0);
    {
        subject.Subscribe([token] { ++*token; }); // handle dropped at once
    }
    subject.OnNext();
    EXPECT_EQ(*token, 1);
    Subscription s = subject.Subscribe([token] {});
    EXPECT_EQ(token.use_count(), 3);
    s.Dispose();
    s.Dispose();
    EXPECT_EQ(token.use_count(), 2); // freed at once outside a delivery
}

TEST(SubjectTest, OwnerDestroyedDuringDelivery) {
    auto subject = std::make_unique<Subject<>>();
    int after = 0;
    Subscription s = subject->Subscribe([&] { subject.reset(); });
    subject->Subscribe([&] { ++after; });
    subject->OnNext();
    EXPECT_EQ(after, 0);
    s.Dispose(); // the handle outlives the subject
}

TEST(SubjectTest, AThrowingSubscriberEndsOnlyThatDelivery) {
    Subject<int> subject;
    Calls calls;
    subject.Subscribe([&](int v) {
        if (v == 1) throw std::runtime_error("bad");
        calls.push_back("a" + std::to_string(v));
    });
    Subscription b = subject.Subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
    EXPECT_THROW(subject.OnNext(1), std::runtime_error);
    b.Dispose(); // outside a delivery again: freed at once
    subject.OnNext(2);
    EXPECT_EQ(calls, (Calls{"a2"}));
}

} // namespace
