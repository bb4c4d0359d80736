#include "framework/core/operations/Operations.h"
#include "platform/tasks/Tasks.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace Platform;
using namespace Loomwork::Core::OperationsCore;
using Platform::Tasks::Task;
using Platform::Testing::TestRuntime;

namespace Sample {
std::vector<std::string>* g_runs = nullptr;

class PreloadOperation : public OperationBase<> {
public:
    Task<> Run() override {
        g_runs->push_back("preload");
        co_await Tasks::NextFrame();
        g_runs->push_back("preloaded");
    }
};
class OnGameplayFinishOperation : public OperationBase<bool> {
public:
    Task<> Run(bool roundResult) override {
        g_runs->push_back(roundResult ? "won" : "lost");
        co_return;
    }
};
class FailingOperation : public OperationBase<> {
public:
    Task<> Run() override {
        co_await Tasks::NextFrame();
        throw std::runtime_error("no level");
    }
};
class UnplacedOperation : public OperationBase<> {};
} // namespace Sample

using namespace Sample;

namespace {

class OperationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_runs = &runs;
        auto& o = rt.Create("Operations");
        o.AddComponent<PreloadOperation>();
        o.AddComponent<OnGameplayFinishOperation>();
        o.AddComponent<FailingOperation>();
        o.AddComponent<Operations>();
    }
    void TearDown() override { g_runs = nullptr; }
    std::vector<std::string> runs;
    TestRuntime rt;
};

using Runs = std::vector<std::string>;

TEST_F(OperationsTest, ArgumentsReachTheTypedRun) {
    EXPECT_TRUE(Operations::Run<OnGameplayFinishOperation>(true).IsCompleted());
    EXPECT_TRUE(Operations::Run<OnGameplayFinishOperation>().IsCompleted());
    EXPECT_EQ(runs, (Runs{"won", "lost"}));

    struct Case {
        const char* what;
        Task<> (*run)();
    };
    const Case mismatches[] = {
        {"an int for a bool", [] { return Operations::Run<OnGameplayFinishOperation>(1); }},
        {"no argument at all", [] { return Operations::Run<OnGameplayFinishOperation>(std::any()); }},
        {"a string", [] { return Operations::Run<OnGameplayFinishOperation>(std::string("yes")); }},
    };
    for (const Case& c : mismatches) {
        EXPECT_TRUE(c.run().IsCompleted()) << c.what;
    }
    EXPECT_EQ(runs, (Runs{"won", "lost"}));
    EXPECT_EQ(
        rt.Errors(
            "[Operations]: operation Sample::OnGameplayFinishOperation called with incorrect arguments"),
        3u);

    Task<> plain = Operations::Run<PreloadOperation>(true);
    EXPECT_TRUE(plain.IsCompleted()) << "a plain operation ignores arguments and does not run";
    EXPECT_EQ(runs.size(), 2u);
}

TEST_F(OperationsTest, RunEndsWhenTheOperationEnds) {
    Task<> preload = Operations::Run<PreloadOperation>();
    EXPECT_FALSE(preload.IsCompleted());
    rt.Step();
    EXPECT_TRUE(preload.IsCompletedSuccessfully());
    EXPECT_EQ(runs, (Runs{"preload", "preloaded"}));

    Task<> failing = Operations::Run<FailingOperation>();
    rt.Step();
    ASSERT_TRUE(failing.IsFaulted());
    EXPECT_THROW(failing.Result(), std::runtime_error);
}

TEST_F(OperationsTest, UnregisteredTypesAreLoggedAndDoNotBlock) {
    Task<> task = Operations::Run<UnplacedOperation>();
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_EQ(rt.Errors("[Operations]: Sample::UnplacedOperation operation is not registered"), 1u);
}

TEST(OperationsRegistry, ASceneLoadedAgainRegistersItsNewOperations) {
    std::vector<std::string> runs;
    g_runs = &runs;
    {
        TestRuntime first;
        first.Create("Operations").AddComponent<PreloadOperation>().Object().AddComponent<Operations>();
        first.Step();
    }
    TestRuntime second;
    auto& o = second.Create("Operations");
    auto& op = o.AddComponent<OnGameplayFinishOperation>();
    o.AddComponent<PreloadOperation>();
    o.AddComponent<Operations>();
    EXPECT_EQ(Operations::Find<OnGameplayFinishOperation>(), &op);
    EXPECT_NE(Operations::Find<PreloadOperation>(), nullptr);
    EXPECT_EQ(&Operations::Find<PreloadOperation>()->Object(), &o);
    g_runs = nullptr;
}

} // namespace
