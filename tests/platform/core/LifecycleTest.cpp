#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Platform;
using Platform::Testing::TestRuntime;

namespace {

std::vector<std::string>* g_calls = nullptr;

struct Recorder : Behaviour {
    std::string tag;
    std::function<void(Recorder&)> onTick;
    explicit Recorder(std::string t) : tag(std::move(t)) {}
    void Note(const char* what) {
        if (g_calls) g_calls->push_back(tag + "." + what);
    }
    void OnCreate() override { Note("create"); }
    void OnActivate() override { Note("activate"); }
    void OnFirstTick() override { Note("first"); }
    void OnTick() override {
        Note("tick");
        if (onTick) onTick(*this);
    }
    void OnPhysicsStep() override { Note("physics"); }
    void OnLateTick() override { Note("late"); }
    void OnDeactivate() override { Note("deactivate"); }
    void OnDestroy() override { Note("destroy"); }
};

struct TickOnly : Behaviour {
    int ticks = 0;
    void OnTick() override { ++ticks; }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls = &calls; }
    void TearDown() override { g_calls = nullptr; }
    std::vector<std::string> Take() { return std::exchange(calls, {}); }
    std::vector<std::string> calls;
    TestRuntime rt;
};

using Calls = std::vector<std::string>;

TEST_F(LifecycleTest, FrameOrderOfOneBehaviour) {
    auto& o = rt.Create("A");
    o.AddComponent<Recorder>("a");
    EXPECT_EQ(Take(), (Calls{"a.create", "a.activate"}));
    // 1/60 s frames on a 0.02 s step: the first frame has no physics step, the second has one.
    rt.Step();
    EXPECT_EQ(Take(), (Calls{"a.first", "a.tick", "a.late"}));
    rt.Step();
    EXPECT_EQ(Take(), (Calls{"a.physics", "a.tick", "a.late"}));
}

TEST_F(LifecycleTest, ActivationTable) {
    struct Case {
        const char* name;
        std::function<void(TestRuntime&, SceneObject& host)> act; // runs inside host's OnTick
        Calls expectedSameFrame;                                  // after host's calls
        Calls expectedNextFrame;
    };
    std::vector<Case> cases{
        {"activated mid-frame waits for the next frame",
         [](TestRuntime& r, SceneObject&) { r.Create("B").AddComponent<Recorder>("b"); },
         {"b.create", "b.activate", "host.late"},
         {"host.physics", "b.first", "host.tick", "b.tick", "host.late", "b.late"}},
        {"disabled in its own tick gets no late tick",
         [](TestRuntime&, SceneObject& host) { host.GetComponent<Recorder>()->SetEnabled(false); },
         {"host.deactivate"},
         {}},
        {"destroyed during delivery deactivates at once and is destroyed at the end of the frame",
         [](TestRuntime& r, SceneObject& host) {
             r.GetEngine().Destroy(host);
             EXPECT_FALSE(host.IsAlive());
         },
         {"host.deactivate", "child.deactivate", "host.destroy"},
         {}},
        {"deactivating the parent deactivates the child's behaviours",
         [](TestRuntime&, SceneObject& host) { host.SetActive(false); },
         {"host.deactivate", "child.deactivate"},
         {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestRuntime r;
        std::vector<std::string> local;
        g_calls = &local;
        auto& host = r.Create("Host");
        auto& rec = host.AddComponent<Recorder>("host");
        auto& child = r.Create("Child", &host.GetTransform());
        auto& childRec = child.AddComponent<TickOnly>();
        (void)childRec;
        struct ChildNote : Behaviour {
            void OnDeactivate() override {
                if (g_calls) g_calls->push_back("child.deactivate");
            }
        };
        child.AddComponent<ChildNote>();
        r.Step(); // first ticks done
        bool fired = false;
        rec.onTick = [&](Recorder&) {
            if (!fired) {
                fired = true;
                local.clear();
                c.act(r, host);
            }
        };
        r.Step(); // second frame: has a physics step before the tick
        EXPECT_EQ(local, c.expectedSameFrame);
        local.clear();
        r.Step();
        EXPECT_EQ(local, c.expectedNextFrame);
        g_calls = &calls;
    }
}

TEST_F(LifecycleTest, InactiveObjectCreatesBehaviourOnlyWhenActivated) {
    auto& o = rt.Create("A");
    o.SetActive(false);
    auto& rec = o.AddComponent<Recorder>("a");
    rt.Step();
    EXPECT_TRUE(Take().empty());
    o.SetActive(true);
    EXPECT_EQ(Take(), (Calls{"a.create", "a.activate"}));
    EXPECT_TRUE(rec.IsActive());
}

TEST_F(LifecycleTest, ReactivationDoesNotRepeatFirstTick) {
    auto& o = rt.Create("A");
    o.AddComponent<Recorder>("a");
    rt.Step();
    o.SetActive(false);
    o.SetActive(true);
    Take();
    rt.Step();
    EXPECT_EQ(Take(), (Calls{"a.physics", "a.tick", "a.late"}));
}

TEST_F(LifecycleTest, BuildScopeDefersCallbacksUntilTheTreeExists) {
    Calls seenAtCreate;
    struct Finder : Behaviour {
        Calls* seen;
        void OnCreate() override {
            auto* child = GetTransform().Find("Child");
            seen->push_back(child && child->Object().GetComponent<TickOnly>() ? "child found" : "no child");
        }
    };
    {
        Engine::BuildScope scope(rt.GetEngine());
        auto& root = rt.Create("Root");
        root.AddComponent<Finder>().seen = &seenAtCreate;
        rt.Create("Child", &root.GetTransform()).AddComponent<TickOnly>();
        EXPECT_TRUE(seenAtCreate.empty());
    }
    EXPECT_EQ(seenAtCreate, (Calls{"child found"}));
}

TEST_F(LifecycleTest, BehaviourAddedInAScopeToAnOlderObjectStartsAtItsEnd) {
    auto& o = rt.Create("Old");
    Take();
    {
        Engine::BuildScope scope(rt.GetEngine());
        o.AddComponent<Recorder>("late");
        EXPECT_TRUE(Take().empty());
    }
    EXPECT_EQ(Take(), (Calls{"late.create", "late.activate"}));
}

TEST_F(LifecycleTest, RefsEmptyAtOnceAfterDestroy) {
    auto& o = rt.Create("A");
    auto& b = o.AddComponent<TickOnly>();
    Ref<SceneObject> ro(o);
    Ref<TickOnly> rb(b);
    Ref<Behaviour> rbase = rb;
    EXPECT_TRUE(ro && rb && rbase);
    rt.GetEngine().Destroy(o);
    EXPECT_FALSE(ro);
    EXPECT_FALSE(rb);
    EXPECT_FALSE(rbase);
    rt.Step();
    EXPECT_EQ(rt.GetEngine().FindObject("A"), nullptr);
    EXPECT_FALSE(rb);
}

TEST_F(LifecycleTest, HandlerExceptionIsLoggedAndOthersStillRun) {
    struct Thrower : Behaviour {
        void OnTick() override { throw std::runtime_error("boom"); }
    };
    rt.Create("T").AddComponent<Thrower>();
    auto& t = rt.Create("U").AddComponent<TickOnly>();
    rt.Step(3);
    EXPECT_EQ(t.ticks, 3);
    EXPECT_EQ(rt.Errors("boom"), 3u);
}

TEST_F(LifecycleTest, BehavioursWithoutTickAreNotDispatched) {
    EXPECT_EQ(HandlerMaskOf<Behaviour>(), 0);
    EXPECT_EQ(HandlerMaskOf<TickOnly>(), kHandlerTick);
    EXPECT_EQ(HandlerMaskOf<Recorder>(),
              kHandlerFirstTick | kHandlerTick | kHandlerPhysicsStep | kHandlerLateTick);
}

TEST_F(LifecycleTest, QuitReachesActiveBehavioursOnce) {
    struct Quitter : Behaviour {
        int quits = 0;
        void OnQuit() override { ++quits; }
    };
    auto& q = rt.Create("Q").AddComponent<Quitter>();
    rt.GetEngine().Quit();
    rt.Step(2);
    EXPECT_TRUE(rt.GetEngine().QuitRequested());
    EXPECT_EQ(q.quits, 1);
}

} // namespace
