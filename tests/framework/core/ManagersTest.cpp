#include "framework/core/managers/Managers.h"
#include "framework/core/ArgumentError.h"
#include "framework/core/managers/Manager.h"
#include "platform/tasks/Tasks.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <stdexcept>

// The rogue classes declare engine handler names on purpose, to be reported.
#pragma clang diagnostic ignored "-Woverloaded-virtual"

using namespace Platform;
using namespace Loomwork::Core;
using namespace Loomwork::Core::ManagersCore;
using Platform::Tasks::Task;
using Platform::Testing::TestRuntime;

namespace Sample {
/// Initialises in `InitFrames` frames, or aborts.
class MData : public Manager<MData> {
public:
    int InitFrames = 0;
    bool Abort = false;
    bool Force = false;
    int Disables = 0;

protected:
    Task<> ManagerInitialization() override {
        if (Force) ForceRegistration();
        for (int i = 0; i < InitFrames; ++i)
            co_await Tasks::NextFrame();
        if (Abort) {
            LogError("missing reference");
            AbortRegistration();
        }
    }
    void OnManagerDisable() override { ++Disables; }
};

/// Awaits MData during its own initialisation.
class MGame : public Manager<MGame> {
public:
    MData* Data = nullptr;
    int Ticks = 0;
    void OnTick() override { ++Ticks; } // per-frame handlers stay open to managers

protected:
    Task<> ManagerInitialization() override { Data = co_await Managers::ResolveAsync<MData>(); }
};

class MBroken : public Manager<MBroken> {
protected:
    Task<> ManagerInitialization() override {
        co_await Tasks::NextFrame();
        throw std::runtime_error("config asset is missing");
    }
};

class MRogue : public Manager<MRogue> {
public:
    void OnActivate(int) {}
    void OnFirstTick(int) {}
};
} // namespace Sample

using namespace Sample;

namespace {

class ManagersTest : public ::testing::Test {
protected:
    /// A manager on its own object, configured before its handlers run.
    template <class M, class F> M& Make(const std::string& name, F configure) {
        auto& o = rt.Create(name);
        o.SetActive(false);
        M& m = o.AddComponent<M>();
        configure(m);
        o.SetActive(true);
        return m;
    }
    TestRuntime rt;
};

TEST_F(ManagersTest, ResolveAsyncCompletesAtOnceForARegisteredManager) {
    auto& data = Make<MData>("MData", [](MData&) {});
    EXPECT_EQ(Managers::Resolve<MData>(), &data);
    Task<MData*> resolved = Managers::ResolveAsync<MData>();
    ASSERT_TRUE(resolved.IsCompleted());
    EXPECT_EQ(resolved.Result(), &data);
    Task<> all = Managers::AllManagersRegistration();
    EXPECT_TRUE(all.IsCompleted()) << "every cataloged manager is registered";
}

TEST_F(ManagersTest, ResolveAsyncBeforeRegistrationCompletesInTheFrameOfRegistration) {
    auto& game = Make<MGame>("MGame", [](MGame&) {});
    Task<MData*> early = Managers::ResolveAsync<MData>();
    auto& data = Make<MData>("MData", [](MData& m) { m.InitFrames = 3; });
    EXPECT_EQ(Managers::Resolve<MGame>(), nullptr) << "MGame waits for MData";
    for (int frame = 1; frame <= 3; ++frame) {
        EXPECT_FALSE(early.IsCompleted()) << "frame " << frame;
        rt.Step();
    }
    ASSERT_TRUE(early.IsCompleted());
    EXPECT_EQ(early.Result(), &data);
    EXPECT_EQ(game.Data, &data);
    EXPECT_EQ(Managers::Resolve<MGame>(), &game);
    const int ticks = game.Ticks;
    rt.Step(2);
    EXPECT_EQ(game.Ticks, ticks + 2);
}

TEST_F(ManagersTest, AbortedManagerTimesOutOncePerWaitingCallAfterThirtyRealSeconds) {
    auto& data = Make<MData>("MData", [](MData& m) { m.Abort = true; });
    EXPECT_EQ(rt.Errors("<b>[MData]:</b> missing reference"), 1u);
    EXPECT_EQ(Managers::Resolve<MData>(), nullptr);
    Task<MData*> first = Managers::ResolveAsync<MData>();
    Task<MData*> second = Managers::ResolveAsync<MData>();
    Task<> all = Managers::AllManagersRegistration();
    rt.SetTimeScale(0.0f); // the time-out runs on real time
    rt.StepSeconds(29.9);
    EXPECT_FALSE(first.IsCompleted());
    rt.StepSeconds(0.2);
    ASSERT_TRUE(first.IsCompleted() && second.IsCompleted() && all.IsCompleted());
    EXPECT_EQ(first.Result(), nullptr);
    EXPECT_EQ(second.Result(), nullptr);
    EXPECT_EQ(rt.Errors("[ManagersContainer]: Awaiting for Sample::MData Manager timed out!"), 3u);
    EXPECT_TRUE(ManagersContainer::Instance()->IsCataloged(typeid(MData)));
    (void)data;
}

TEST_F(ManagersTest, DeactivationUnregistersUntilTheNextInitialisation) {
    auto& data = Make<MData>("MData", [](MData& m) { m.InitFrames = 1; });
    rt.Step();
    ASSERT_EQ(Managers::Resolve<MData>(), &data);
    data.SetEnabled(false);
    EXPECT_EQ(Managers::Resolve<MData>(), nullptr);
    EXPECT_EQ(data.Disables, 1);
    Task<MData*> waiting = Managers::ResolveAsync<MData>();
    rt.Step();
    EXPECT_FALSE(waiting.IsCompleted()) << "the last registered manager is not registered any more";
    data.SetEnabled(true);
    EXPECT_EQ(Managers::Resolve<MData>(), nullptr);
    rt.Step();
    EXPECT_EQ(Managers::Resolve<MData>(), &data);
    ASSERT_TRUE(waiting.IsCompleted()) << "the same manager registering again wakes its resolvers";
    EXPECT_EQ(waiting.Result(), &data);
}

TEST_F(ManagersTest, DeactivatedWhileInitialisingDoesNotRegister) {
    auto& data = Make<MData>("MData", [](MData& m) { m.InitFrames = 2; });
    rt.Step();
    data.SetEnabled(false);
    rt.Step(3);
    EXPECT_EQ(Managers::Resolve<MData>(), nullptr);
}

TEST_F(ManagersTest, DuplicatesAreRefusedAndLeaveTheFirstInPlace) {
    auto& first = Make<MData>("MData", [](MData&) {});
    auto& second = Make<MData>("MDataCopy", [](MData&) {});
    EXPECT_EQ(
        rt.Errors(
            "[ManagersContainer]: Couldn't add Sample::MData manager to catalog Another instance of this "
            "manager is already added."),
        1u);
    EXPECT_EQ(
        rt.Errors(
            "[ManagersContainer]: Couldn't register manager Sample::MData -> MDataCopy! Another instance "
            "of this manager is already registered."),
        1u);
    EXPECT_EQ(Managers::Resolve<MData>(), &first);
    rt.GetEngine().Destroy(second.Object());
    rt.Step();
    EXPECT_EQ(Managers::Resolve<MData>(), &first)
        << "the refused copy's deactivation leaves the first registered";
    EXPECT_TRUE(ManagersContainer::Instance()->IsCataloged(typeid(MData)));

    ManagersContainer& container = *ManagersContainer::Instance();
    EXPECT_THROW(container.RegisterManager<MData>(nullptr), ArgumentError);
    EXPECT_THROW(container.UnregisterManager<MData>(nullptr), ArgumentError);
}

TEST_F(ManagersTest, ForceRegistrationRegistersAtOnce) {
    auto& data = Make<MData>("MData", [](MData& m) {
        m.Force = true;
        m.InitFrames = 5;
    });
    EXPECT_EQ(Managers::Resolve<MData>(), &data);
    auto& copy = Make<MData>("Copy", [](MData& m) { m.Force = true; });
    EXPECT_EQ(rt.Infos("[Manager]: Manager Sample::MData is already registered."), 1u);
    rt.Step(6);
    EXPECT_EQ(Managers::Resolve<MData>(), &data);
    (void)copy;
}

TEST_F(ManagersTest, FailedInitialisationIsLoggedAndNeverRegisters) {
    Make<MBroken>("MBroken", [](MBroken&) {});
    rt.Step(2);
    EXPECT_EQ(rt.Errors("config asset is missing"), 1u);
    EXPECT_EQ(Managers::Resolve<MBroken>(), nullptr);
}

TEST_F(ManagersTest, ProhibitedHandlerNamesAreReported) {
    Make<MRogue>("MRogue", [](MRogue&) {});
    const auto& lines = rt.LogLines();
    ASSERT_GE(lines.size(), 2u) << rt.LogText();
    EXPECT_EQ(lines[0].Text,
              "[Manager]: Prohibited method declared! Manager = Sample::MRogue; methodName = OnFirstTick");
    EXPECT_EQ(lines[1].Text,
              "[Manager]: Prohibited method declared! Manager = Sample::MRogue; methodName = OnActivate");
    EXPECT_NE(Managers::Resolve<MRogue>(), nullptr) << "it works normally";
    static_assert(HandlerMaskOf<MGame>() == kHandlerTick);
}

} // namespace
