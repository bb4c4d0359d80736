#include "framework/core/ecs/EntitiesContainer.h"
#include "framework/core/ecs/Entity.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The rogue classes declare engine handler names on purpose, to be reported.
#pragma clang diagnostic ignored "-Woverloaded-virtual"

using namespace Platform;
using namespace Loomwork::Core::ECS;
using Platform::Testing::TestRuntime;

namespace Sample {
class CHealth : public EntityComponent<CHealth> {
public:
    std::vector<std::string>* Calls = nullptr;
    void OnComponentCreation() override { Note("create"); }
    void OnComponentEnable() override { Note("enable"); }
    void OnComponentDisable() override { Note("disable"); }
    void Note(const char* what) {
        if (Calls) Calls->push_back(what);
    }
};
class CArmor : public EntityComponent<CArmor> {};
class CBase : public EntityComponent<CBase> {};
class CDerived : public CBase {};
/// Declares engine handler names with other signatures (the same signatures do not compile).
class CRogue : public EntityComponent<CRogue> {
public:
    void OnTick(int) {}
    static void OnFirstTick(float) {}
};
} // namespace Sample

using namespace Sample;

static_assert(HandlerMaskOf<CHealth>() == kHandlerFirstTick, "components stay out of the per-frame lists");

namespace {

std::string Types(const Entity& entity) {
    std::string out;
    for (ComponentType t : entity.EnabledComponents()) {
        if (!out.empty()) out += ",";
        out += std::string(ShortTypeName(t.QualifiedName()));
    }
    return out;
}

class EntitiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        EntitiesContainer& c = *EntitiesContainer::Instance();
        c.EntityRegistered
            .Subscribe([this](Entity* e) { events.push_back("reg " + e->Name() + " [" + Types(*e) + "]"); })
            .AddTo(bag);
        c.EntityRegistrationUpdated
            .Subscribe([this](Entity* e) { events.push_back("upd " + e->Name() + " [" + Types(*e) + "]"); })
            .AddTo(bag);
        c.EntityUnregistered
            .Subscribe([this](Entity* e) { events.push_back("unreg " + e->Name() + " [" + Types(*e) + "]"); })
            .AddTo(bag);
    }
    std::vector<std::string> Take() { return std::exchange(events, {}); }

    /// An object with a health and an armour component whose entity has settled.
    SceneObject& Settled(const std::string& name) {
        auto& o = rt.Create(name);
        o.AddComponent<CHealth>();
        o.AddComponent<CArmor>();
        rt.Step();
        Take();
        return o;
    }

    std::vector<std::string> calls; // outlives the runtime: components note into it until shutdown
    TestRuntime rt;
    Rx::DisposableBag bag;
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

TEST_F(EntitiesTest, EntityIsAddedOnFirstTickAndReachesSystemsAtItsLateTick) {
    auto& o = rt.Create("Hero");
    o.AddComponent<CHealth>();
    o.AddComponent<CArmor>();
    EXPECT_EQ(o.GetComponent<Entity>(), nullptr);
    rt.Step();
    Entity* entity = o.GetComponent<Entity>();
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(Take(), (Events{"reg Hero []", "upd Hero [CHealth,CArmor]"}));
    EXPECT_EQ(entity->EComponent<CHealth>(), o.GetComponent<CHealth>());
    EXPECT_EQ(entity->EComponent<CHealth>()->GetEntity(), entity);
    EXPECT_EQ(entity->EComponent<CArmor>()->GetEntity(), entity);
    rt.Step(3);
    EXPECT_TRUE(Take().empty());
}

TEST_F(EntitiesTest, ComponentsAreFoundByExactTypeOnly) {
    auto& o = rt.Create("Thing");
    auto& entity = o.AddComponent<Entity>();
    auto& derived = o.AddComponent<CDerived>();
    EXPECT_EQ(entity.EComponent<CDerived>(), nullptr)
        << "added after the entity was created: recorded at first tick";
    rt.Step();
    EXPECT_EQ(entity.EComponent<CDerived>(), &derived);
    EXPECT_EQ(entity.EComponent<CBase>(), nullptr);
    EXPECT_EQ(entity.EComponent<CHealth>(), nullptr);
    EXPECT_EQ(&entity.AddEComponent<CDerived>(), &derived);
    CHealth& health = entity.AddEComponent<CHealth>();
    EXPECT_EQ(entity.EComponent<CHealth>(), &health);
    EXPECT_EQ(o.GetComponent<CHealth>(), &health);
}

TEST_F(EntitiesTest, TogglesWithinAFrameCoalesceIntoOneUpdate) {
    auto& o = Settled("Hero");
    Entity& entity = *o.GetComponent<Entity>();
    for (int i = 0; i < 3; ++i) {
        entity.DisableComponent<CHealth>();
        entity.EnableComponent<CHealth>();
    }
    entity.DisableComponent<CArmor>();
    EXPECT_TRUE(Take().empty()) << "only a flag until the late tick";
    EXPECT_EQ(Types(entity), "CHealth,CArmor");
    rt.Step();
    EXPECT_EQ(Take(), (Events{"upd Hero [CHealth]"}));
    rt.Step();
    EXPECT_TRUE(Take().empty());
}

TEST_F(EntitiesTest, InactiveEntityKeepsItsSetAndReturnsWithIt) {
    auto& o = Settled("Pooled");
    Entity& entity = *o.GetComponent<Entity>();
    o.SetActive(false);
    EXPECT_EQ(Take(), (Events{"unreg Pooled [CHealth,CArmor]"}));
    EXPECT_TRUE(entity.NeedToUpdateRegistration());
    rt.Step(3);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(Types(entity), "CHealth,CArmor");
    EXPECT_FALSE(EntitiesContainer::Instance()->IsRegistered(entity));

    o.GetComponent<CArmor>()->Disable(); // switched while parked

    o.SetActive(true);
    EXPECT_EQ(Take(), (Events{"reg Pooled [CHealth,CArmor]"}));
    rt.Step();
    EXPECT_EQ(Take(), (Events{"upd Pooled [CHealth]"}));
}

TEST_F(EntitiesTest, AllEntitiesWithComponentShareOneBuffer) {
    auto& a = Settled("A");
    Settled("B");
    a.GetComponent<Entity>()->DisableComponent<CArmor>();
    rt.Step();
    EntitiesContainer& container = *EntitiesContainer::Instance();
    const auto& withHealth = container.GetAllEntitiesWithComponent<CHealth>();
    EXPECT_EQ(withHealth.size(), 2u);
    const auto& withArmor = CArmor::GetAllEntities();
    EXPECT_EQ(&withHealth, &withArmor);
    ASSERT_EQ(withArmor.size(), 1u);
    EXPECT_EQ(withArmor[0]->Name(), "B");
    EXPECT_TRUE(container.GetAllEntitiesWithComponent<CDerived>().empty());
}

TEST_F(EntitiesTest, EnablingMissingComponents) {
    auto& o = Settled("Hero");
    Entity& entity = *o.GetComponent<Entity>();
    entity.DisableComponent<CDerived>();
    EXPECT_EQ(rt.Errors(), 0u);
    entity.EnableComponent<CDerived>();
    EXPECT_EQ(rt.Errors("has no component of type Sample::CDerived"), 1u);
    rt.Step();
    EXPECT_TRUE(Take().empty());
}

TEST_F(EntitiesTest, ComponentLifecycleAndActiveLists) {
    auto& a = rt.Create("A");
    auto& b = rt.Create("B");
    auto& c = rt.Create("C");
    auto& hb = b.AddComponent<CHealth>();
    a.SetActive(false); // so the first hooks wait until the recorder is set
    auto& ha = a.AddComponent<CHealth>();
    ha.Calls = &calls;
    a.SetActive(true);
    auto& hc = c.AddComponent<CHealth>();
    rt.Step();
    auto list = [] {
        std::string out;
        for (CHealth* h : CHealth::GetAllComponents())
            out += h->Name();
        return out;
    };
    EXPECT_EQ(list(), "BAC");
    int disposed = 0;
    ha.LifetimeDisposables.Add(Rx::Subscription::FromAction([&] { ++disposed; }));
    ha.Disable();
    EXPECT_EQ(disposed, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"create", "enable", "disable"}));
    EXPECT_EQ(list(), "BC");
    ha.Enable();
    EXPECT_EQ(list(), "BCA");
    EXPECT_EQ(CHealth::GetAllComponents().Count(), 3u);
    rt.GetEngine().Destroy(hc);
    EXPECT_EQ(list(), "BA");
    rt.Step();
    EXPECT_EQ(c.GetComponent<Entity>()->EComponent<CHealth>(), nullptr);
    EXPECT_EQ(Types(*c.GetComponent<Entity>()), "");
    (void)hb;
}

TEST_F(EntitiesTest, ManyTogglesKeepTheActiveListCompact) {
    std::vector<CHealth*> all;
    for (int i = 0; i < 100; ++i)
        all.push_back(&rt.Create("E" + std::to_string(i)).AddComponent<CHealth>());
    for (int round = 0; round < 5; ++round)
        for (int i = 0; i < 100; i += 2) {
            all[size_t(i)]->Disable();
            all[size_t(i)]->Enable();
        }
    for (int i = 0; i < 100; i += 3)
        all[size_t(i)]->Disable();
    size_t seen = 0;
    for (CHealth* h : CHealth::GetAllComponents()) {
        EXPECT_TRUE(h->Enabled());
        ++seen;
    }
    EXPECT_EQ(seen, 66u);
    EXPECT_EQ(CHealth::GetAllComponents().Count(), 66u);
}

TEST_F(EntitiesTest, ProhibitedHandlerNamesAreReportedAtConstruction) {
    auto& o = rt.Create("Rogue");
    o.AddComponent<CRogue>();
    const auto& lines = rt.LogLines();
    ASSERT_EQ(lines.size(), 2u) << rt.LogText();
    EXPECT_EQ(lines[0].Text,
              "[EntityComponent]: Prohibited method declared! EntityComponent = Sample::CRogue; "
              "methodName = OnFirstTick");
    EXPECT_EQ(lines[1].Text, "[EntityComponent]: Prohibited method declared! EntityComponent = "
                             "Sample::CRogue; methodName = OnTick");
    EXPECT_EQ(lines[1].Level, LogLevel::Error);
    rt.Step();
    EXPECT_NE(o.GetComponent<Entity>(), nullptr) << "the component works as usual";
}

TEST_F(EntitiesTest, SecondComponentOfOneTypeIsRefusedOnce) {
    auto& o = rt.Create("Twice");
    o.AddComponent<CHealth>();
    o.AddComponent<CHealth>();
    rt.Step(2);
    EXPECT_EQ(rt.Errors("already has a component of type Sample::CHealth"), 1u);
    EXPECT_EQ(o.GetComponent<Entity>()->EComponent<CHealth>(), o.GetComponent<CHealth>());
}

TEST_F(EntitiesTest, SwitchesMadeInLateTicksAreServedInTheSameFrame) {
    struct LateSwitch : Behaviour {
        CArmor* Target = nullptr;
        void OnLateTick() override {
            if (Target) Target->Disable();
            Target = nullptr;
        }
    };
    auto& o = Settled("Hero");
    auto& late = rt.Create("Late").AddComponent<LateSwitch>();
    rt.Step();
    late.Target = o.GetComponent<CArmor>();
    rt.Step();
    EXPECT_EQ(Take(), (Events{"upd Hero [CHealth]"}));
}

TEST_F(EntitiesTest, SecondEntityOnAnObjectIsIgnored) {
    auto& o = Settled("Hero");
    auto& second = o.AddComponent<Entity>();
    EXPECT_EQ(rt.Errors("[Entity]: Hero already has an Entity; the second one is ignored."), 1u);
    EXPECT_FALSE(EntitiesContainer::Instance()->IsRegistered(second));
    EXPECT_EQ(EntitiesContainer::Instance()->RegisteredEntities().size(), 1u);
    EXPECT_TRUE(Take().empty());
}

TEST_F(EntitiesTest, DestroyingEntitiesAndComponentsLeavesNoDanglingRecords) {
    auto& queued = Settled("Queued");
    queued.GetComponent<CArmor>()->Disable(); // flagged, then gone before the late tick
    rt.GetEngine().Destroy(queued);
    Take();
    auto& a = Settled("A");
    auto& b = Settled("B");
    rt.GetEngine().Destroy(*a.GetComponent<Entity>());
    EXPECT_EQ(Take(), (Events{"unreg A [CHealth,CArmor]"}));
    a.GetComponent<CHealth>()->Disable(); // its entity is gone: nothing to flag
    rt.GetEngine().Destroy(b);
    EXPECT_EQ(Take(), (Events{"unreg B [CHealth,CArmor]"}));
    rt.Step(2);
    EXPECT_EQ(a.GetComponent<CHealth>()->GetEntity(), nullptr);
    EXPECT_TRUE(EntitiesContainer::Instance()->RegisteredEntities().empty());
}

} // namespace
