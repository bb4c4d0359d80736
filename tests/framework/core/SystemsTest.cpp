#include "framework/core/ecs/Systems.h"
#include "framework/core/ArgumentError.h"
#include "framework/core/ecs/EntitiesContainer.h"
#include "framework/core/ecs/OnComponentSystem.h"
#include "framework/core/ecs/System.h"
#include "framework/core/ecs/SystemsContainer.h"
#include "platform/tasks/Tasks.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// The rogue classes declare engine handler names on purpose, to be reported.
#pragma clang diagnostic ignored "-Woverloaded-virtual"

using namespace Platform;
using namespace Loomwork::Core;
using namespace Loomwork::Core::ECS;
using Platform::Tasks::Task;
using Platform::Testing::TestRuntime;

namespace Sample {
class CA : public EntityComponent<CA> {};
class CB : public EntityComponent<CB> {};
class CC : public EntityComponent<CC> {};

std::vector<std::string>* g_log = nullptr;
void Note(const std::string& line) {
    if (g_log) g_log->push_back(line);
}

/// Notes its entity callbacks and the disposal of each entity's bag.
class ESTwo : public System<ESTwo, OnEntitySystem, OnEntitiesWithComponents<CA, CB>,
                            OnEntitiesWithoutComponents<CC>, SystemTags<"Gameplay", "Gameplay">> {
public:
    Tasks::TaskCompletionSource<>* Gate = nullptr; // OnSystemEnable waits for it when set
    int Updates = 0, FixedUpdates = 0, LateUpdates = 0, Enables = 0, Disables = 0;

protected:
    Task<> OnSystemEnable() override {
        ++Enables;
        Note("enable");
        if (Gate) co_await Gate->GetTask();
    }
    void OnSystemDisable() override { ++Disables; }
    void OnSystemUpdate() override { ++Updates; }
    void OnSystemFixedUpdate() override { ++FixedUpdates; }
    void OnSystemLateUpdate() override { ++LateUpdates; }
    void OnEntityRegistered(Entity& entity) override {
        Note("reg " + entity.Name());
        const std::string name = entity.Name();
        AddToEntityDisposable(entity, Rx::Subscription::FromAction([name] { Note("dispose " + name); }));
    }
    void OnEntityUnregistered(Entity& entity) override { Note("unreg " + entity.Name()); }
};

/// Inherits ESTwo's attributes and adds its own.
class ESThree : public System<ESThree, ESTwo, OnEntitiesWithComponents<CC>, SystemTags<"Extra", "Gameplay">> {
};

class CSA : public System<CSA, OnComponentSystem<CA>, SystemTags<"View">> {
protected:
    void OnComponentRegistered(CA& component) override { Note("comp+ " + component.Name()); }
    void OnComponentUnregistered(CA& component) override { Note("comp- " + component.Name()); }
};

class SPlain : public System<SPlain, BaseSystem> {};
class SNeedsOthers : public System<SNeedsOthers, BaseSystem, RequireAnotherSystems<SPlain, CSA, SPlain>> {};

class ESRogue : public System<ESRogue, OnEntitySystem> {
public:
    void OnLateTick(int) {}
    void OnCreate(bool) {}
};

class SAutomatic : public System<SAutomatic, BaseSystem, RegisterAutomatically> {};
class SAutomaticChild : public System<SAutomaticChild, SAutomatic> {};
class SAbstractAutomatic : public System<SAbstractAutomatic, BaseSystem, RegisterAutomatically> {
    virtual void Pure() = 0;
};
} // namespace Sample

using namespace Sample;

namespace {

class SystemsTest : public ::testing::Test {
protected:
    void SetUp() override { g_log = &log; }
    void TearDown() override { g_log = nullptr; }
    std::vector<std::string> Take() { return std::exchange(log, {}); }

    SceneObject& MakeEntity(const std::string& name, bool a, bool b, bool c = false) {
        auto& o = rt.Create(name);
        if (a) o.AddComponent<CA>();
        if (b) o.AddComponent<CB>();
        if (c) o.AddComponent<CC>();
        return o;
    }
    template <class S> S& MakeSystem(const std::string& name = "Systems") {
        return rt.Create(name).AddComponent<S>();
    }
    /// A system whose OnSystemEnable() waits for `gate` from its first activation on.
    ESTwo& GatedSystem(Tasks::TaskCompletionSource<>& gate) {
        auto& object = rt.Create("Systems");
        object.SetActive(false);
        auto& system = object.AddComponent<ESTwo>();
        system.Gate = &gate;
        object.SetActive(true);
        return system;
    }

    std::vector<std::string> log;
    TestRuntime rt;
};

using Lines = std::vector<std::string>;

TEST_F(SystemsTest, EntityNeedsBothTypesAndLeavesAfterItsBagIsDisposed) {
    auto& system = MakeSystem<ESTwo>();
    auto& hero = MakeEntity("Hero", true, false);
    rt.Step();
    EXPECT_EQ(Take(), (Lines{"enable"}));
    Entity& entity = *hero.GetComponent<Entity>();
    CB& b = entity.AddEComponent<CB>();
    EXPECT_TRUE(Take().empty());
    rt.Step();
    EXPECT_EQ(Take(), (Lines{"reg Hero"}));
    EXPECT_EQ(system.AffectedEntities(), (std::vector<Entity*>{&entity}));

    b.Disable();
    EXPECT_TRUE(Take().empty()) << "only at the entity's late tick";
    rt.Step();
    EXPECT_EQ(Take(), (Lines{"dispose Hero", "unreg Hero"}));
    EXPECT_TRUE(system.AffectedEntities().empty());

    b.Enable();
    rt.Step();
    EXPECT_EQ(Take(), (Lines{"reg Hero"}));
    entity.AddEComponent<CC>(); // excluded
    rt.Step();
    EXPECT_EQ(Take(), (Lines{"dispose Hero", "unreg Hero"})) << "a fresh bag was disposed once";
}

TEST_F(SystemsTest, ToggleWithinAFrameIsNoUnregisterRegisterPair) {
    MakeSystem<ESTwo>();
    auto& hero = MakeEntity("Hero", true, true);
    rt.Step();
    EXPECT_EQ(Take(), (Lines{"enable", "reg Hero"}));
    hero.GetComponent<CB>()->Disable();
    hero.GetComponent<CB>()->Enable();
    rt.Step(2);
    EXPECT_TRUE(Take().empty());
}

TEST_F(SystemsTest, EntityObjectDeactivationUnregistersAtOnceAndReactivationRegistersAtOnce) {
    MakeSystem<ESTwo>();
    auto& hero = MakeEntity("Pooled", true, true);
    rt.Step();
    Take();
    hero.SetActive(false);
    EXPECT_EQ(Take(), (Lines{"dispose Pooled", "unreg Pooled"}));
    rt.Step(2);
    hero.SetActive(true);
    EXPECT_EQ(Take(), (Lines{"reg Pooled"}));
    rt.Step();
    EXPECT_TRUE(Take().empty()) << "the rebuild that follows changes nothing";
}

TEST_F(SystemsTest, DeactivatingTheSystemDisposesBagsWithoutUnregisterCallbacks) {
    auto& system = MakeSystem<ESTwo>();
    MakeEntity("A", true, true);
    MakeEntity("B", true, true);
    rt.Step();
    Take();
    system.SetEnabled(false);
    Lines lines = Take();
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (Lines{"dispose A", "dispose B"}));
    EXPECT_TRUE(system.AffectedEntities().empty());
    EXPECT_EQ(system.Disables, 1);
    rt.Step();

    system.SetEnabled(true);
    lines = Take();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "enable");
    std::sort(lines.begin() + 1, lines.end());
    EXPECT_EQ(lines, (Lines{"enable", "reg A", "reg B"}));
    EXPECT_EQ(system.AffectedEntities().size(), 2u);
}

TEST_F(SystemsTest, DeactivationWhileEnablingCancelsTheInitialisation) {
    Tasks::TaskCompletionSource<> gate;
    ESTwo& system = GatedSystem(gate);
    MakeEntity("Hero", true, true);
    rt.Step(2);
    EXPECT_FALSE(system.IsInitialized());
    EXPECT_EQ(system.Updates, 0);

    system.SetEnabled(false);
    gate.TrySetResult();
    rt.Step(2);
    EXPECT_FALSE(system.IsInitialized());
    EXPECT_EQ(Take(), (Lines{"enable"})) << "no entity is tracked";
    EXPECT_EQ(rt.Errors("Unobserved task failure: The operation was cancelled"), 1u) << rt.LogText();
    EXPECT_EQ(rt.Errors(), 1u) << rt.LogText();

    system.Gate = nullptr;
    system.SetEnabled(true);
    EXPECT_TRUE(system.IsInitialized());
    EXPECT_EQ(Take(), (Lines{"enable", "reg Hero"}));
    rt.Step();
    EXPECT_EQ(system.Updates, 1);
    EXPECT_EQ(system.LateUpdates, 1);
}

TEST_F(SystemsTest, PerFrameHooksRunOnlyWhileInitialised) {
    Tasks::TaskCompletionSource<> gate;
    ESTwo& system = GatedSystem(gate);
    rt.Step(3);
    EXPECT_EQ(system.Updates + system.FixedUpdates + system.LateUpdates, 0);
    gate.TrySetResult();
    EXPECT_TRUE(system.IsInitialized());
    const double fixedBefore = rt.GetTime().FixedTotalTime();
    rt.Step(3);
    EXPECT_EQ(system.Updates, 3);
    EXPECT_EQ(system.LateUpdates, 3);
    const int steps =
        int(std::lround((rt.GetTime().FixedTotalTime() - fixedBefore) / rt.GetTime().FixedDeltaTime()));
    EXPECT_GE(steps, 2);
    EXPECT_EQ(system.FixedUpdates, steps);
}

TEST_F(SystemsTest, AttributesAreInheritedAndMerged) {
    auto& two = MakeSystem<ESTwo>("Two");
    auto& three = MakeSystem<ESThree>("Three");
    EXPECT_EQ(two.Tags(), (std::vector<std::string>{"Gameplay"}));
    EXPECT_EQ(three.Tags(), (std::vector<std::string>{"Gameplay", "Extra"}));
    EXPECT_EQ(three.RequiredComponents(),
              (std::vector<ComponentType>{ComponentType::Of<CA>(), ComponentType::Of<CB>(),
                                          ComponentType::Of<CC>()}));
    EXPECT_EQ(three.ExcludedComponents(), (std::vector<ComponentType>{ComponentType::Of<CC>()}));
    auto& csa = MakeSystem<CSA>("CSA");
    EXPECT_EQ(csa.RequiredComponents(), (std::vector<ComponentType>{ComponentType::Of<CA>()}));
}

TEST_F(SystemsTest, ComponentSystemTracksComponents) {
    auto& system = MakeSystem<CSA>();
    auto& a = MakeEntity("A", true, false);
    MakeEntity("B", false, true);
    rt.Step();
    EXPECT_EQ(Take(), (Lines{"comp+ A"}));
    EXPECT_EQ(system.AffectedComponents(), (std::vector<CA*>{a.GetComponent<CA>()}));
    a.GetComponent<CA>()->Disable();
    rt.Step();
    EXPECT_EQ(Take(), (Lines{"comp- A"}));
    EXPECT_TRUE(system.AffectedComponents().empty());
    a.GetComponent<CA>()->Enable();
    rt.Step();
    system.SetEnabled(false);
    EXPECT_TRUE(system.AffectedComponents().empty());
    EXPECT_EQ(Take(), (Lines{"comp+ A"}));
}

TEST_F(SystemsTest, CatalogTagsAndDuplicates) {
    auto& two = MakeSystem<ESTwo>("First");
    auto& csa = MakeSystem<CSA>("View");
    auto& second = rt.Create("Second").AddComponent<ESTwo>();
    EXPECT_EQ(
        rt.Errors(
            "[SystemsContainer]: Couldn't add system to catalog Sample::ESTwo -> Second! Another instance "
            "of this system is already added."),
        1u);
    SystemsContainer& container = *SystemsContainer::Instance();
    EXPECT_EQ(container.Find<ESTwo>(), &two);
    EXPECT_TRUE(container.CheckIfSystemEnabled<CSA>());

    container.DisableSystemsWithTag("Gameplay");
    EXPECT_FALSE(two.Enabled());
    EXPECT_TRUE(second.Enabled()) << "uncataloged systems are not switched";
    EXPECT_TRUE(csa.Enabled());
    EXPECT_FALSE(container.CheckIfSystemEnabled<ESTwo>());
    container.EnableAllRegisteredSystems();
    EXPECT_TRUE(two.Enabled());

    rt.GetEngine().Destroy(second.Object());
    rt.Step();
    EXPECT_EQ(container.Find<ESTwo>(), &two) << "the refused duplicate leaves the catalog alone";
    rt.GetEngine().Destroy(two.Object());
    rt.Step();
    EXPECT_FALSE(container.CheckIfSystemCataloged<ESTwo>());
    EXPECT_THROW(container.AddSystemToCatalog(nullptr, TypeIdOf<ESTwo>()), ArgumentError);
}

TEST_F(SystemsTest, MissingRequiredSystemsAreReported) {
    MakeSystem<SNeedsOthers>("Needy");
    const std::string message =
        "<b>[SNeedsOthers]:</b> Missing required system! EntitySystem = Sample::SNeedsOthers; "
        "requiredSystem = Sample::";
    EXPECT_EQ(rt.Errors(message + "SPlain"), 1u) << "after the initialisation";
    EXPECT_EQ(rt.Errors(message + "CSA"), 1u);
    MakeSystem<SPlain>("Plain");
    rt.Step();
    EXPECT_EQ(rt.Errors(message + "SPlain"), 1u) << "present at the first tick";
    EXPECT_EQ(rt.Errors(message + "CSA"), 2u);
}

TEST_F(SystemsTest, ProhibitedHandlerNamesAreReported) {
    MakeSystem<ESRogue>("Rogue");
    EXPECT_EQ(
        rt.Errors("<b>[ESRogue]:</b> Prohibited method declared! System = Sample::ESRogue; methodName = "),
        2u);
    const auto& lines = rt.LogLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines[0].Text.find("methodName = OnCreate"), std::string::npos);
    EXPECT_NE(lines[1].Text.find("methodName = OnLateTick"), std::string::npos);
}

TEST_F(SystemsTest, InitialisationAwaiters) {
    SystemsContainer& container = *SystemsContainer::Instance();
    Task<> empty = container.AllSystemsInitializationAwaiter();
    EXPECT_FALSE(empty.IsCompleted());
    rt.Step();
    EXPECT_TRUE(empty.IsCompleted()) << "an empty catalog waits exactly one frame";

    Task<> missing = container.SystemInitializationAwaiter<SPlain>();
    rt.Step();
    EXPECT_TRUE(missing.IsCompleted());
    EXPECT_EQ(rt.Errors("System Sample::SPlain is not cataloged."), 1u);

    Tasks::TaskCompletionSource<> gate;
    GatedSystem(gate);
    MakeSystem<CSA>("View");
    Task<> all = Systems::AllSystemsInitialization();
    Task<> one = container.SystemInitializationAwaiter<ESTwo>();
    Task<> view = container.SystemsWithTagInitializationAwaiter("View");
    EXPECT_TRUE(view.IsCompleted());
    rt.Step(3);
    EXPECT_FALSE(all.IsCompleted());
    EXPECT_FALSE(one.IsCompleted());
    gate.TrySetResult();
    rt.Step();
    EXPECT_TRUE(all.IsCompleted());
    EXPECT_TRUE(one.IsCompleted());
}

TEST_F(SystemsTest, AutomaticRegistrationAddsMarkedConcreteSystemsOnce) {
    MakeSystem<SAutomaticChild>("Placed");
    EXPECT_EQ(Systems::RegisterAutomaticSystems(), 1);
    EXPECT_EQ(rt.Infos("System Sample::SAutomaticChild is already registered."), 1u);
    SystemsContainer& container = *SystemsContainer::Instance();
    auto* automatic = container.Find<SAutomatic>();
    ASSERT_NE(automatic, nullptr);
    EXPECT_EQ(&automatic->Object(), &container.Object());
    EXPECT_TRUE(automatic->IsInitialized());
    EXPECT_EQ(Systems::RegisterAutomaticSystems(), 0) << "once per run";
}

TEST_F(SystemsTest, EntityDisposableChaining) {
    auto& system = MakeSystem<ESTwo>();
    auto& hero = MakeEntity("Hero", true, false);
    rt.Step();
    Entity& entity = *hero.GetComponent<Entity>();
    int disposed = 0;
    auto counted = Rx::Subscription::FromAction([&] { ++disposed; });
    using Extension = SystemsEntityDisposableExtension;
    EXPECT_EQ(Extension::AddToEntityDisposable(counted, &system, &entity).Disposable(), counted.Disposable());
    system.SetEnabled(false);
    EXPECT_EQ(disposed, 0) << "no bag for an unmatched entity: neither kept nor disposed";

    auto expectMissing = [](auto call, const char* name) {
        try {
            call();
            ADD_FAILURE() << "no error for " << name;
        } catch (const ArgumentError& e) {
            EXPECT_EQ(e.ParamName(), name);
        }
    };
    expectMissing(
        [&] { Extension::AddToEntityDisposable(std::shared_ptr<Rx::IDisposable>(), nullptr, nullptr); },
        "disposable");
    expectMissing([&] { Extension::AddToEntityDisposable(counted, nullptr, &entity); }, "system");
    expectMissing([&] { Extension::AddToEntityDisposable(counted, &system, nullptr); }, "entity");
}

} // namespace
