#include "framework/core/managers/Managers.h"
#include "framework/core/operations/Operations.h"
#include "game/app/Events.h"
#include "game/app/MAds.h"
#include "game/app/ShowRateUsOperation.h"
#include "platform/core/Trace.h"
#include "platform/device/DeviceServices.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace Ketch::AppManagers {
struct ShowRateUsSettings {
    static std::string& Prefix(ShowRateUsOperation& op) { return op._storePagePrefix; }
};
} // namespace Ketch::AppManagers

using namespace Platform;
using namespace Ketch::AppManagers;
using Loomwork::Core::OperationsCore::Operations;
using Platform::Testing::TestRuntime;

namespace {

TEST(EventsTest, StreamsDeliverInOrderAndReachTheTrace) {
    auto path =
        std::filesystem::temp_directory_path() / ("ketch-events-" + std::to_string(::getpid()) + ".jsonl");
    ASSERT_TRUE(Trace::Open(path.string()));
    std::vector<std::string> seen;
    Rx::DisposableBag bag;
    Events::RoundFinished()
        .Subscribe([&](bool won) { seen.push_back(won ? "first won" : "first lost"); })
        .AddTo(bag);
    Events::RoundFinished().Subscribe([&](bool) { seen.push_back("second"); }).AddTo(bag);
    Events::RoundStarted().OnNext();
    Events::RoundFinished().OnNext(true);
    Trace::Close();
    bag.Clear();
    EXPECT_EQ(seen, (std::vector<std::string>{"first won", "second"}));
    std::ifstream in(path);
    std::string all((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(all.find(R"("name":"RoundStarted")"), std::string::npos) << all;
    EXPECT_NE(all.find(R"("name":"RoundFinished")"), std::string::npos) << all;
    EXPECT_NE(all.find(R"("won":true)"), std::string::npos) << all;
    std::filesystem::remove(path);
}

TEST(ShowRateUsOperationTest, OpensTheStorePageAndFailsOnARefusedAddress) {
    TestRuntime rt;
    Device::DesktopDevice device(true, "com.example.ketch", 540, 960);
    rt.GetEngine().SetService<Device::DeviceServices>(&device);
    auto& ops = rt.Create("Operations");
    ShowRateUsOperation* op = nullptr;
    {
        Engine::BuildScope scope(rt.GetEngine());
        op = &ops.AddComponent<ShowRateUsOperation>();
        ops.AddComponent<Operations>();
        ops.AddComponent<MAds>();
    }
    rt.Step();
    EXPECT_NE(Loomwork::Core::ManagersCore::Managers::Resolve<MAds>(), nullptr); // registers at once
    auto ok = Operations::Run<ShowRateUsOperation>();
    EXPECT_TRUE(ok.IsCompleted());
    EXPECT_FALSE(ok.IsFaulted());
    EXPECT_EQ(rt.Infos("Open address https://apps.example.com/store/details?id=com.example.ketch"), 1u);

    ShowRateUsSettings::Prefix(*op) = "http://insecure.example/?id=";
    auto refused = Operations::Run<ShowRateUsOperation>();
    EXPECT_TRUE(refused.IsFaulted());
    rt.GetEngine().SetService<Device::DeviceServices>(nullptr);
}

} // namespace

#include "game/app/STempRoundEnd.h"

namespace {

TEST(STempRoundEndTest, SpaceWinsReturnLosesOnePerKeyPress) {
    Platform::Testing::TestRuntime rt;
    int wins = 0, losses = 0;
    Platform::Rx::DisposableBag bag;
    Ketch::AppManagers::Events::WinConditionReached().Subscribe([&] { ++wins; }).AddTo(bag);
    Ketch::AppManagers::Events::LoseConditionReached().Subscribe([&] { ++losses; }).AddTo(bag);
    rt.Create("Systems").AddComponent<Ketch::Systems::STempRoundEnd>();
    rt.Step(2);
    rt.PressKey(Platform::Key::Space);
    rt.PressKey(Platform::Key::Return);
    rt.Step();
    rt.Step(5);
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(losses, 1);
    bag.Clear();
}

} // namespace
