#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

using namespace Platform;
using Platform::Testing::TestRuntime;

namespace {

using Calls = std::vector<std::string>;

struct Noting : Behaviour {
    Calls* calls = nullptr;
    void OnPhysicsStep() override { calls->push_back("b.step"); }
    void OnTick() override { calls->push_back("b.tick"); }
    void OnLateTick() override { calls->push_back("b.late"); }
};

struct NotingSystem : EngineSystem {
    Calls* calls = nullptr;
    std::string tag;
    std::function<void()> onTick;
    void Note(const char* what) { calls->push_back(tag + "." + what); }
    void OnFrameStart() override { Note("start"); }
    void OnInput() override { Note("input"); }
    void OnPhysicsStep(float) override { Note("step"); }
    void OnAfterPhysicsStep() override { Note("after"); }
    void OnTick() override {
        Note("tick");
        if (onTick) onTick();
    }
    void OnAnimate() override { Note("animate"); }
    void OnLateTick() override { Note("late"); }
    void OnRender() override { Note("render"); }
    void OnEndFrame() override { Note("end"); }
};

void Tag(Calls& calls, std::initializer_list<std::pair<NotingSystem*, const char*>> systems) {
    for (const auto& [system, tag] : systems) {
        system->calls = &calls;
        system->tag = tag;
    }
}

TEST(EngineSystemsTest, EachPlaceRunsTheBehavioursThenTheSystemsInAscendingOrder) {
    TestRuntime rt;
    Calls calls;
    rt.Create("B").AddComponent<Noting>().calls = &calls;
    NotingSystem late, early, alsoEarly;
    Tag(calls, {{&late, "late"}, {&early, "early"}, {&alsoEarly, "early2"}});
    rt.GetEngine().AddSystem(&late, 10);
    rt.GetEngine().AddSystem(&early, -5);
    rt.GetEngine().AddSystem(&alsoEarly, -5); // equal orders keep the order they were added in
    rt.Step(1, 0.02f); // the first frame: one physics step, before the behaviour's first tick
    calls.clear();
    rt.Step(1, 0.02f);
    const Calls expected = {
        "early.start",    "early2.start",  "late.start",  "early.input", "early2.input", "late.input",
        "b.step",         "early.step",    "early2.step", "late.step",   "early.after",  "early2.after",
        "late.after",     "b.tick",        "early.tick",  "early2.tick", "late.tick",    "early.animate",
        "early2.animate", "late.animate",  "b.late",      "early.late",  "early2.late",  "late.late",
        "early.render",   "early2.render", "late.render", "early.end",   "early2.end",   "late.end"};
    EXPECT_EQ(calls, expected);
    for (auto* s : {&late, &early, &alsoEarly})
        rt.GetEngine().RemoveSystem(s);
}

TEST(EngineSystemsTest, SystemsAddedOrRemovedMidPlaceRunOnceAndNoneIsSkipped) {
    TestRuntime rt;
    Calls calls;
    NotingSystem a, b, c, before, after;
    Tag(calls, {{&a, "a"}, {&b, "b"}, {&c, "c"}, {&before, "before"}, {&after, "after"}});
    Engine& engine = rt.GetEngine();
    engine.AddSystem(&a, 1);
    engine.AddSystem(&b, 2);
    engine.AddSystem(&c, 2);
    // b adds one before it and one after it, then takes itself out.
    b.onTick = [&] {
        engine.AddSystem(&before, 0);
        engine.AddSystem(&after, 3);
        engine.RemoveSystem(&b);
    };
    rt.Step();
    auto ticks = [&] {
        Calls t;
        for (auto& s : calls)
            if (s.ends_with(".tick")) t.push_back(s);
        return t;
    };
    EXPECT_EQ(ticks(), (Calls{"a.tick", "b.tick", "c.tick", "after.tick"}))
        << "the one added before the running place waits for the next frame";
    calls.clear();
    rt.Step();
    EXPECT_EQ(ticks(), (Calls{"before.tick", "a.tick", "c.tick", "after.tick"}));
    for (auto* s : {&a, &c, &before, &after})
        engine.RemoveSystem(s);
}

// Services the engine makes on first use: one per type, found by type, told of the shutdown by
// being systems, and destroyed after it, the last made first.
Calls* g_serviceCalls = nullptr;
struct First {
    explicit First(Engine&) { g_serviceCalls->push_back("first made"); }
    ~First() { g_serviceCalls->push_back("first gone"); }
};
struct Second final : EngineSystem {
    Engine& engine;
    explicit Second(Engine& e) : engine(e) {
        g_serviceCalls->push_back("second made");
        engine.AddSystem(this);
    }
    ~Second() override {
        engine.RemoveSystem(this);
        g_serviceCalls->push_back("second gone");
    }
    void OnShutdown() override { g_serviceCalls->push_back("second shutdown"); }
};

TEST(EngineSystemsTest, ServicesMadeOnFirstUseAreOwnedFoundByTypeAndGoLastMadeFirst) {
    Calls calls;
    g_serviceCalls = &calls;
    {
        TestRuntime rt;
        Engine& engine = rt.GetEngine();
        EXPECT_EQ(engine.Service<First>(), nullptr);
        First& first = engine.Get<First>();
        EXPECT_EQ(&engine.Get<First>(), &first) << "made once";
        EXPECT_EQ(engine.Service<First>(), &first);
        First other(engine);
        engine.SetService(&other);
        EXPECT_EQ(engine.Service<First>(), &first) << "one the engine made is not replaced";
        engine.Get<Second>();
        calls.clear();
    }
    calls.erase(std::unique(calls.begin(), calls.end()), calls.end()); // shutdown is told more than once
    EXPECT_EQ(calls, (Calls{"first gone", "second shutdown", "second gone", "first gone"}))
        << "the stack copy goes first; then the shutdown, then the owned ones, the last made first";
    g_serviceCalls = nullptr;
}

TEST(EngineSystemsTest, ServicesTheAppSetsAreFoundAndClearedButNotOwned) {
    Calls calls;
    g_serviceCalls = &calls;
    {
        TestRuntime rt;
        Engine& engine = rt.GetEngine();
        auto mine = std::make_unique<First>(engine);
        engine.SetService(mine.get());
        EXPECT_EQ(&engine.Get<First>(), mine.get()) << "a set service is what Get finds";
        engine.SetService<First>(nullptr);
        EXPECT_EQ(engine.Service<First>(), nullptr);
        engine.SetService(mine.get());
        calls.clear();
    }
    EXPECT_EQ(calls, Calls{"first gone"}) << "only its owner frees it, once";
    g_serviceCalls = nullptr;
}

} // namespace
