#include "platform/tasks/Tasks.h"
#include "tests/support/TestRuntime.h"
#include <gtest/gtest.h>
#include <memory>
using namespace Platform;
struct Obj { bool done = false; ~Obj() { } };
struct B : Behaviour {
    std::shared_ptr<Obj> held;
    Tasks::Routine R() {
        auto o = std::make_shared<Obj>();
        held = o;
        co_await Tasks::WaitUntil([o] { return o->done; });
        o->done = true;
    }
};
TEST(R, StopKeepsMember) {
    Testing::TestRuntime rt;
    auto& b = rt.Create("x").AddComponent<B>();
    auto h = Tasks::StartRoutine(b, b.R());
    rt.Step(2);
    EXPECT_EQ(b.held.use_count(), 3);
    h.Stop();
    EXPECT_EQ(b.held.use_count(), 1);
}
