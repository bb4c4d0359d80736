#include "framework/modules/network/MNetwork.h"
#include "framework/core/managers/Managers.h"
#include "platform/net/CurlWebRequests.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace Loomwork::Modules::Network {
struct MNetworkSettings {
    static void Endpoint(MNetwork& m, const std::string& url) { m._defaultEndpoint = url; }
    static float& Timeout(MNetwork& m) { return m._timeout; }
    static bool& AlwaysConnected(MNetwork& m) { return m._stateAlwaysConnected; }
};
} // namespace Loomwork::Modules::Network

using namespace Platform;
using namespace Loomwork::Modules::Network;
using Platform::Testing::LocalHttpServer;
using Platform::Testing::TestRuntime;
using Status = MNetwork::InternetStatus;

namespace {

struct NetworkFixture {
    TestRuntime rt;
    Net::CurlWebRequests requests{rt.GetEngine()};
    LocalHttpServer server;
    MNetwork* network = nullptr;
    std::vector<Status> published;

    explicit NetworkFixture(LocalHttpServer::Behaviour behaviour,
                            std::function<void(MNetwork&)> configure = {}, int status = 200)
        : server(behaviour, status) {
        Engine::BuildScope scope(rt.GetEngine());
        network = &rt.Create("MNetwork").AddComponent<MNetwork>();
        MNetworkSettings::Endpoint(*network, server.Url());
        if (configure) configure(*network);
    }
    void Subscribe() {
        network->Status().Subscribe([this](Status s) { published.push_back(s); });
    }
    /// Game frames with a little real time for the local request each.
    void StepPaced(double seconds) {
        double end = rt.GetTime().UnscaledTotalTime() + seconds;
        while (rt.GetTime().UnscaledTotalTime() < end - 1e-9) {
            rt.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2)); // room for the request under load
        }
    }
};

TEST(MNetworkTest, FirstCheckAfterTenSecondsThenOnlyChangesArePublished) {
    NetworkFixture f(LocalHttpServer::Behaviour::Answer);
    f.rt.Step();
    f.Subscribe();
    EXPECT_EQ(f.published, (std::vector<Status>{Status::None}));
    f.StepPaced(9.9);
    EXPECT_EQ(f.server.RequestCount(), 0);
    EXPECT_EQ(f.network->Status().Value(), Status::None);
    f.StepPaced(1.5);
    EXPECT_EQ(f.published, (std::vector<Status>{Status::None, Status::Connected}));
    f.StepPaced(10.5); // a second successful check publishes nothing new
    EXPECT_EQ(f.server.RequestCount(), 2);
    EXPECT_EQ(f.published.size(), 2u);
}

TEST(MNetworkTest, UnansweredRequestTimesOutOnGameTimeAndRechecks) {
    NetworkFixture f(LocalHttpServer::Behaviour::BlackHole);
    f.rt.Step();
    f.Subscribe();
    f.network->UpdateConnectionStatus.OnNext();
    f.rt.StepSeconds(2.9);
    EXPECT_EQ(f.network->Status().Value(), Status::None);
    EXPECT_EQ(f.network->LastAttemptState(), MNetwork::ConnectionAttemptState::Wait);
    f.rt.StepSeconds(0.2);
    EXPECT_EQ(f.network->Status().Value(), Status::NotReachable);
    // The re-check comes 10 s after the failure; the 10 s interval started with the manager.
    // The abandoned request may still reach the server in real time: let it settle first.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int before = f.server.RequestCount();
    f.rt.SetTimeScale(0.0f); // game time stands still: no new check starts
    f.rt.StepSeconds(20.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(f.server.RequestCount(), before);
}

TEST(MNetworkTest, AFailedAttemptIsRetriedUntilTheCheckRunsOutOfTime) {
    NetworkFixture f(LocalHttpServer::Behaviour::Answer, {}, 500);
    f.rt.Step();
    f.network->UpdateConnectionStatus.OnNext();
    f.StepPaced(2.0);
    EXPECT_GE(f.server.RequestCount(), 2); // a new attempt after each answered failure
    EXPECT_EQ(f.network->Status().Value(), Status::None);
    f.StepPaced(1.2);
    EXPECT_EQ(f.network->Status().Value(), Status::NotReachable);
}

TEST(MNetworkTest, ZeroTimeoutFailsAtOnceAndAlwaysConnectedNeverAsks) {
    {
        NetworkFixture f(LocalHttpServer::Behaviour::Answer,
                         [](MNetwork& m) { MNetworkSettings::Timeout(m) = 0.0f; });
        f.rt.Step();
        f.network->UpdateConnectionStatus.OnNext();
        EXPECT_EQ(f.network->Status().Value(), Status::NotReachable);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(f.server.RequestCount(), 0);
    }
    {
        NetworkFixture f(LocalHttpServer::Behaviour::Answer,
                         [](MNetwork& m) { MNetworkSettings::AlwaysConnected(m) = true; });
        f.rt.Step();
        f.StepPaced(21.0);
        EXPECT_EQ(f.network->Status().Value(), Status::Connected);
        EXPECT_EQ(f.rt.Warnings("[MNetwork]: Connection state always is CONNECTED!!!"), 2u);
        EXPECT_EQ(f.server.RequestCount(), 0);
    }
}

TEST(MNetworkTest, NewCheckAbandonsTheRunningOne) {
    NetworkFixture f(LocalHttpServer::Behaviour::BlackHole);
    f.rt.Step();
    f.network->UpdateConnectionStatus.OnNext();
    f.rt.StepSeconds(2.0);
    f.network->UpdateConnectionStatus.OnNext(); // t starts again from 0
    f.rt.StepSeconds(2.0);
    EXPECT_EQ(f.network->Status().Value(), Status::None);
    f.rt.StepSeconds(1.2);
    EXPECT_EQ(f.network->Status().Value(), Status::NotReachable);
}

} // namespace
