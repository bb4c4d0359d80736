#include "platform/tasks/Tasks.h"
#include "tests/platform/tasks/Alive.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace Platform;
using namespace Platform::Tasks;
using Platform::Testing::Alive;
using Platform::Testing::TestRuntime;

namespace {

struct Host : Behaviour {};

struct Progress {
    int Steps = 0;
    int Alive = 0;
    bool Finished = false;
};

Routine Counter(Progress& p, int count, std::function<void()> onStep = {}) {
    Alive a(p.Alive);
    for (int i = 0; i < count; ++i) {
        ++p.Steps;
        if (onStep) onStep();
        co_await NextFrame();
    }
    p.Finished = true;
}

TEST(RoutineTest, RunsAtOnceAndStepsPerFrame) {
    TestRuntime rt;
    auto& host = rt.Create("A").AddComponent<Host>();
    Progress p;
    Routine r = Counter(p, 3);
    EXPECT_EQ(p.Steps, 0); // nothing happens until it is started
    RoutineHandle h = StartRoutine(host, std::move(r));
    EXPECT_EQ(p.Steps, 1);
    EXPECT_TRUE(h.IsRunning());
    rt.Step(2);
    EXPECT_EQ(p.Steps, 3);
    rt.Step();
    EXPECT_TRUE(p.Finished);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(p.Alive, 0);
    h.Stop(); // after the end: harmless
}

Routine OnClocks(std::vector<std::string>& log) {
    co_await NextPhysicsStep();
    log.push_back("physics");
    co_await Delay(0.1f, Clock::Unscaled);
    log.push_back("unscaled");
    co_await Delay(0.1f, Clock::Scaled);
    log.push_back("scaled");
}

TEST(RoutineTest, WaitsOnEachClock) {
    TestRuntime rt;
    auto& host = rt.Create("A").AddComponent<Host>();
    std::vector<std::string> log;
    rt.SetTimeScale(0.0f);
    StartRoutine(host, OnClocks(log));
    rt.StepSeconds(1.0);
    EXPECT_TRUE(log.empty()); // no physics steps at time scale 0
    rt.SetTimeScale(1.0f);
    rt.Step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"physics"}));
    rt.SetTimeScale(0.0f);
    rt.StepSeconds(0.2);
    EXPECT_EQ(log, (std::vector<std::string>{"physics", "unscaled"}));
    rt.SetTimeScale(1.0f);
    rt.StepSeconds(0.2);
    EXPECT_EQ(log.back(), "scaled");
}

TEST(RoutineTest, StopDeactivateAndDestroyEndItWhereItStands) {
    TestRuntime rt;
    auto& object = rt.Create("A");
    auto& host = object.AddComponent<Host>();
    Progress stopped, deactivated, destroyed;
    RoutineHandle h = StartRoutine(host, Counter(stopped, 100));
    rt.Step(2);
    h.Stop();
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(stopped.Alive, 0);
    EXPECT_EQ(stopped.Steps, 3);

    RoutineHandle d = StartRoutine(host, Counter(deactivated, 100));
    object.SetActive(false);
    EXPECT_FALSE(d.IsRunning());
    EXPECT_EQ(deactivated.Alive, 0);
    rt.Step(2);
    EXPECT_EQ(deactivated.Steps, 1);
    EXPECT_FALSE(deactivated.Finished);

    // Not active: refused with a warning, never run.
    Progress refused;
    EXPECT_FALSE(StartRoutine(host, Counter(refused, 1)).IsRunning());
    EXPECT_EQ(refused.Steps, 0);
    EXPECT_EQ(rt.Warnings("A routine cannot start on"), 1u);

    object.SetActive(true);
    RoutineHandle e = StartRoutine(host, Counter(destroyed, 100));
    rt.GetEngine().Destroy(object);
    EXPECT_FALSE(e.IsRunning());
    rt.Step();
    EXPECT_EQ(destroyed.Alive, 0);
    EXPECT_EQ(destroyed.Steps, 1);
}

TEST(RoutineTest, StoppingItselfEndsAtTheNextWait) {
    TestRuntime rt;
    auto& object = rt.Create("A");
    auto& host = object.AddComponent<Host>();
    Progress p;
    RoutineHandle self;
    self = StartRoutine(host, Counter(p, 100, [&] {
                            if (p.Steps == 2) self.Stop();
                        }));
    Progress q;
    StartRoutine(host, Counter(q, 100, [&] {
                     if (q.Steps == 3) object.SetActive(false); // stops every routine, this one too
                 }));
    rt.Step(5);
    EXPECT_EQ(p.Steps, 2);
    EXPECT_EQ(q.Steps, 3);
    EXPECT_EQ(p.Alive + q.Alive, 0);
    EXPECT_EQ(host.RoutineSlot() ? static_cast<Detail::RoutineSet&>(*host.RoutineSlot()).Count() : 0u, 0u);
}

Routine Child(Progress& p, bool fail) {
    Alive a(p.Alive);
    co_await NextFrame();
    ++p.Steps;
    if (fail) throw std::runtime_error("child broke");
    co_await NextFrame();
    ++p.Steps;
}

Routine Parent(Progress& parent, Progress& child, bool fail) {
    Alive a(parent.Alive);
    co_await Child(child, fail);
    ++parent.Steps;
    co_await Child(child, false);
    parent.Finished = true;
}

TEST(RoutineTest, NestedRoutinesRunAsStepsAndStopTogether) {
    TestRuntime rt;
    auto& host = rt.Create("A").AddComponent<Host>();
    Progress parent, child;
    StartRoutine(host, Parent(parent, child, false));
    rt.Step(4);
    EXPECT_TRUE(parent.Finished);
    EXPECT_EQ(child.Steps, 4);

    Progress parent2, child2;
    RoutineHandle h = StartRoutine(host, Parent(parent2, child2, false));
    rt.Step(1);
    EXPECT_EQ(parent2.Alive + child2.Alive, 2);
    h.Stop();
    EXPECT_EQ(parent2.Alive + child2.Alive, 0);

    // A failure in a child ends the whole routine and is logged naming the behaviour's type.
    Progress parent3, child3;
    RoutineHandle f = StartRoutine(host, Parent(parent3, child3, true));
    rt.Step(2);
    EXPECT_FALSE(f.IsRunning());
    EXPECT_EQ(parent3.Steps, 0);
    EXPECT_EQ(parent3.Alive + child3.Alive, 0);
    EXPECT_EQ(rt.Errors("failed: child broke"), 1u);
    EXPECT_EQ(rt.Errors("Host"), 1u);
}

Task<int> Later(int value) {
    co_await NextFrame();
    co_return value;
}

Routine AwaitsATask(int& got) {
    got = co_await Later(9);
}

Routine Predicate(RoutineHandle& self, int& checks) {
    co_await WaitUntil([&] {
        if (++checks == 2) self.Stop(); // stops its own routine from inside the predicate
        return false;
    });
}

TEST(RoutineTest, AwaitsTasksAndSurvivesItsOwnPredicateStoppingIt) {
    TestRuntime rt;
    auto& host = rt.Create("A").AddComponent<Host>();
    int got = 0;
    StartRoutine(host, AwaitsATask(got));
    rt.Step();
    EXPECT_EQ(got, 9);

    RoutineHandle self;
    int checks = 0;
    self = StartRoutine(host, Predicate(self, checks));
    rt.Step(3);
    EXPECT_EQ(checks, 2);
    EXPECT_FALSE(self.IsRunning());
}

} // namespace
