#include "platform/rx/FrameStreams.h"
#include "platform/tasks/Tasks.h"
#include "tests/platform/tasks/Alive.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Platform;
using namespace Platform::Tasks;
using Platform::Testing::Alive;
using Platform::Testing::TestRuntime;

namespace {

struct Host : Behaviour {};

Task<int> Leaf(int& alive, int& resumed) {
    Alive a(alive);
    co_await Delay(100.0f);
    ++resumed;
    co_return 1;
}

Task<> Middle(int& alive, int& resumed) {
    Alive a(alive);
    co_await Leaf(alive, resumed);
    ++resumed;
}

Task<> Waiters(int& alive, int& resumed) {
    Alive a(alive);
    co_await WhenAll(Middle(alive, resumed), [](int& alive, int& resumed) -> Task<> {
        Alive b(alive);
        co_await WaitUntil([] { return false; });
        ++resumed;
    }(alive, resumed));
    ++resumed;
}

Routine Forever(int& alive, int& resumed) {
    Alive a(alive);
    for (;;) {
        co_await NextPhysicsStep();
        co_await FirstValue(Rx::EveryLateTick());
        ++resumed;
    }
}

struct StartsWorkOnDestroy : Behaviour {
    int* alive = nullptr;
    void OnDestroy() override {
        RunParallel([](int& alive) -> Task<> {
            Alive a(alive);
            co_await NextFrame();
        }(*alive));
    }
};

TEST(ShutdownTest, WaitingWorkIsDestroyedWithoutResuming) {
    int alive = 0, resumed = 0;
    Task<> held;
    RoutineHandle routine;
    {
        TestRuntime rt;
        held = Waiters(alive, resumed);
        RunParallel(Middle(alive, resumed));
        auto& object = rt.Create("A");
        routine = StartRoutine(object.AddComponent<Host>(), Forever(alive, resumed));
        object.AddComponent<StartsWorkOnDestroy>().alive = &alive;
        rt.Step(3);
        EXPECT_EQ(alive, 7);
        resumed = 0;
    }
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(resumed, 0);
    EXPECT_TRUE(held.IsCancelled());
    EXPECT_FALSE(routine.IsRunning());
}

} // namespace
