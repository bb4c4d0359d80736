#include "framework/core/CollectionExtension.h"
#include "framework/core/MBSystemWithLog.h"
#include "framework/core/PersistAcrossScenes.h"
#include "framework/core/Singleton.h"
#include "framework/core/TypeExtension.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <array>
#include <list>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Platform;
using namespace Loomwork::Core;
using Platform::Testing::TestRuntime;

namespace Sample::UI {
class UIWMain : public MBWithLog {};
} // namespace Sample::UI
namespace Sample::Systems {
class ESHealth : public MBSystemWithLog {};
} // namespace Sample::Systems

namespace {

class Service : public Singleton<Service> {
public:
    int Value = 0;
};

TEST(Logging, PrefixesUseShortNamesAndSceneObjects) {
    TestRuntime rt;
    auto& window = rt.Create("Window").AddComponent<Sample::UI::UIWMain>();
    EXPECT_EQ(window.GetPrefix(), "<b>[UIWMain]:</b> ");

    auto& system = rt.Create("Systems").AddComponent<Sample::Systems::ESHealth>();
    auto& player = rt.Create("Player");
    auto& playerPart = player.AddComponent<Sample::UI::UIWMain>();
    EXPECT_EQ(system.GetPrefix(player), "<b>[ESHealth, Player]:</b> ");

    system.ELogWarning("low", playerPart);
    window.LogError(std::string("broken"));
    window.Log(42);
    const auto& lines = rt.LogLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].Level, LogLevel::Warning);
    EXPECT_EQ(lines[0].Text, "<b>[ESHealth, Player]:</b> low");
    EXPECT_EQ(lines[0].Context, "Player");
    EXPECT_EQ(lines[1].Level, LogLevel::Error);
    EXPECT_EQ(lines[1].Text, "<b>[UIWMain]:</b> broken");
    EXPECT_EQ(lines[1].Context, "Window");
    EXPECT_EQ(lines[2].Level, LogLevel::Info);
    EXPECT_EQ(lines[2].Text, "<b>[UIWMain]:</b> 42");
}

TEST(Logging, DestroyedBehaviourLogsWithoutContext) {
    TestRuntime rt;
    auto& object = rt.Create("Gone");
    auto& window = object.AddComponent<Sample::UI::UIWMain>();
    rt.GetEngine().Destroy(object); // memory lives until the end of the frame
    window.LogWarning("late");
    ASSERT_EQ(rt.LogLines().size(), 1u);
    EXPECT_EQ(rt.LogLines()[0].Text, "<b>[UIWMain]:</b> late");
    EXPECT_EQ(rt.LogLines()[0].Context, "");
}

TEST(Collections, ForEachVisitsAppendedElementsOfLists) {
    std::vector<int> list{1, 2};
    std::vector<int> seen;
    CollectionExtension::ForEach(list, [&](int& v) {
        seen.push_back(v);
        if (v < 4) list.push_back(v + 2);
    });
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5}));

    std::set<int> set{3, 1, 2};
    std::array<int, 3> array{7, 8, 9};
    int arrayC[2] = {5, 6};
    seen.clear();
    CollectionExtension::ForEach(set, [&](int v) { seen.push_back(v); });
    CollectionExtension::ForEach(array, [&](int v) { seen.push_back(v); });
    CollectionExtension::ForEach(arrayC, [&](int v) { seen.push_back(v); });
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 7, 8, 9, 5, 6}));
}

TEST(Collections, ContainmentTable) {
    struct Case {
        std::vector<int> source, target;
        bool all, any;
    };
    const Case cases[] = {
        {{1, 2, 3}, {}, true, false},      {{}, {}, true, false},
        {{1, 2, 3}, {2, 3}, true, true},   {{1, 2, 3}, {3, 4}, false, true},
        {{1, 2, 3}, {4, 5}, false, false}, {{}, {1}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CollectionExtension::ContainsAllItems(c.source, c.target), c.all);
        EXPECT_EQ(CollectionExtension::ContainsAnyItems(c.source, c.target), c.any);
        const std::set<int> asSet(c.source.begin(), c.source.end());
        EXPECT_EQ(CollectionExtension::ContainsAllItems(asSet, c.target), c.all);
        EXPECT_EQ(CollectionExtension::ContainsAnyItems(asSet, c.target), c.any);
    }
}

TEST(Collections, RandomElementIsUniformAndEmptyFails) {
    TestRuntime rt;
    Random::Seed(7);
    const std::list<char> letters{'a', 'b', 'c'};
    std::set<char> drawn;
    for (int i = 0; i < 200; ++i)
        drawn.insert(CollectionExtension::GetRandomElement(letters));
    EXPECT_EQ(drawn, (std::set<char>{'a', 'b', 'c'}));

    std::vector<int> numbers{4};
    CollectionExtension::GetRandomElement(numbers) = 5; // the element itself, not a copy
    EXPECT_EQ(numbers[0], 5);

    std::vector<int> empty;
    EXPECT_THROW(CollectionExtension::GetRandomElement(empty), std::out_of_range);
    EXPECT_EQ(rt.Errors("Couldn't get random element. Source collection is empty."), 1u);
}

TEST(Types, SameOrSubclass) {
    static_assert(TypeExtension::IsSameOrSubclassOf<Service, Service>());
    static_assert(TypeExtension::IsSameOrSubclassOf<Service, Behaviour>());
    static_assert(!TypeExtension::IsSameOrSubclassOf<Behaviour, Service>());
    static_assert(!TypeExtension::IsSameOrSubclassOf<int, Service>());
}

TEST(SingletonTest, CreatesOnceOnAPersistentObjectNamedAfterTheType) {
    TestRuntime rt;
    Service* first = Service::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Name(), "Service");
    EXPECT_TRUE(first->IsActive());
    EXPECT_TRUE(first->Object().GetScene()->Persistent);
    EXPECT_EQ(Service::Instance(), first);
    rt.GetEngine().LoadSceneNow("Other"); // unknown scene: nothing unloads the persistent one
    EXPECT_EQ(Service::Instance(), first);
}

TEST(SingletonTest, FindsAnActiveInstanceInTheScene) {
    TestRuntime rt;
    auto& placed = rt.Create("Placed").AddComponent<Service>();
    EXPECT_EQ(Service::Instance(), &placed);
}

TEST(SingletonTest, RefusesAfterDestructionOrQuitUntilANewEngine) {
    {
        TestRuntime rt;
        Service* service = Service::Instance();
        rt.GetEngine().Destroy(service->Object());
        rt.Step();
        EXPECT_EQ(Service::Instance(), nullptr);
        EXPECT_EQ(
            rt.Warnings(
                "[Singleton] Instance '(anonymous namespace)::Service' already destroyed. Returning null."),
            1u);
    }
    {
        TestRuntime rt;
        ASSERT_NE(Service::Instance(), nullptr);
        rt.GetEngine().Quit();
        rt.Step();
        EXPECT_EQ(Service::Instance(), nullptr);
        EXPECT_TRUE(Service::IsShuttingDown());
    }
}

TEST(Persist, KeepsTheRootAcrossSceneLoads) {
    TestRuntime rt;
    rt.GetEngine().RegisterScene("Next", [](Engine&, Scene&) { return true; });
    auto& root = rt.Create("Loading");
    auto& child = rt.Create("Caption", &root.GetTransform());
    child.AddComponent<PersistAcrossScenes>();
    auto& other = rt.Create("Level");
    ASSERT_TRUE(rt.GetEngine().LoadSceneNow("Next"));
    rt.Step();
    EXPECT_TRUE(root.IsAlive());
    EXPECT_TRUE(child.IsAlive());
    EXPECT_EQ(rt.GetEngine().FindObject("Level"), nullptr);
    (void)other;
}

} // namespace
