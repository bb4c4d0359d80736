#include "platform/net/WebRequest.h"
#include "platform/net/CurlWebRequests.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace Platform;
using namespace Platform::Net;
using Platform::Testing::LocalHttpServer;
using Platform::Testing::TestRuntime;

namespace {

// Frames advance on the virtual clock, but the request runs in real time: pace the frames a
// little so the transfer has a chance to finish.
bool StepUntilDone(TestRuntime& rt, WebRequest& request, double realSeconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!request.IsDone() && std::chrono::steady_clock::now() < end) {
        rt.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return request.IsDone();
}

class WebRequestTest : public ::testing::TestWithParam<CurlWebRequests::Mode> {};

TEST_P(WebRequestTest, OutcomesAgainstALocalServer) {
    struct Case {
        const char* name;
        LocalHttpServer::Behaviour behaviour;
        int status;
        float timeout;
        bool expectError;
    };
    const Case cases[] = {
        {"answer", LocalHttpServer::Behaviour::Answer, 200, 3.0f, false},
        {"server error", LocalHttpServer::Behaviour::Answer, 500, 3.0f, true},
        {"black hole times out", LocalHttpServer::Behaviour::BlackHole, 200, 0.3f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestRuntime rt;
        CurlWebRequests service(rt.GetEngine(), GetParam());
        LocalHttpServer server(c.behaviour, c.status);
        auto request = WebRequest::Get(server.Url(), c.timeout);
        EXPECT_FALSE(request->IsDone()); // never completes inside Get
        ASSERT_TRUE(StepUntilDone(rt, *request, 5.0));
        EXPECT_EQ(!request->Error().empty(), c.expectError) << request->Error();
        EXPECT_EQ(service.PendingCount(), 0u);
    }
}

TEST_P(WebRequestTest, APostCarriesItsBodyAndContentType) {
    TestRuntime rt;
    CurlWebRequests service(rt.GetEngine(), GetParam());
    LocalHttpServer server(LocalHttpServer::Behaviour::Answer, 200);
    auto request =
        WebRequest::Post(server.Url("/collect"), R"({"event":"level_start"})", "application/json", 3.0f);
    ASSERT_TRUE(StepUntilDone(rt, *request, 5.0));
    EXPECT_EQ(request->Error(), "");
    EXPECT_EQ(request->ResponseCode(), 200);
    const std::string seen = server.LastRequest();
    EXPECT_EQ(seen.rfind("POST /collect ", 0), 0u) << seen;
    EXPECT_NE(seen.find("Content-Type: application/json"), std::string::npos) << seen;
    EXPECT_NE(seen.find(R"({"event":"level_start"})"), std::string::npos) << seen;
}

TEST_P(WebRequestTest, DisposeAbandonsARunningRequest) {
    TestRuntime rt;
    CurlWebRequests service(rt.GetEngine(), GetParam());
    LocalHttpServer server(LocalHttpServer::Behaviour::Answer, 200, 300);
    auto request = WebRequest::Get(server.Url(), 3.0f);
    rt.Step();
    request->Dispose();
    request->Dispose(); // a second dispose does nothing
    for (int i = 0; i < 30; ++i) {
        rt.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(request->IsDone());
    EXPECT_EQ(service.PendingCount(), 0u);
}

TEST_P(WebRequestTest, ARestartSendsTheSameGetAgainOnTheSameObject) {
    TestRuntime rt;
    CurlWebRequests service(rt.GetEngine(), GetParam());
    LocalHttpServer server(LocalHttpServer::Behaviour::Answer, 500);
    auto request = WebRequest::Get(server.Url(), 3.0f);
    ASSERT_TRUE(StepUntilDone(rt, *request, 5.0));
    EXPECT_FALSE(request->Error().empty());
    request->Restart();
    EXPECT_FALSE(request->IsDone());
    EXPECT_TRUE(request->Error().empty()); // the last outcome is cleared
    // Restarted while running: the first run is abandoned and only the second one reports.
    request->Restart();
    EXPECT_EQ(service.PendingCount(), 1u);
    ASSERT_TRUE(StepUntilDone(rt, *request, 5.0));
    EXPECT_EQ(request->ResponseCode(), 500);
    EXPECT_EQ(service.PendingCount(), 0u);
    EXPECT_GE(server.RequestCount(), 2);
}

TEST_P(WebRequestTest, AnIdleRequestSendsNothingUntilItsFirstRestart) {
    TestRuntime rt;
    CurlWebRequests service(rt.GetEngine(), GetParam());
    LocalHttpServer server(LocalHttpServer::Behaviour::Answer, 500);
    auto request = WebRequest::Idle(server.Url(), 3.0f);
    EXPECT_EQ(request->Url(), server.Url());
    EXPECT_FALSE(request->IsDone());
    EXPECT_TRUE(request->IsDisposed());
    rt.Step(5);
    EXPECT_EQ(service.PendingCount(), 0u);
    request->Dispose(); // as a poller does before each check: nothing to abandon
    request->Restart();
    EXPECT_EQ(service.PendingCount(), 1u);
    ASSERT_TRUE(StepUntilDone(rt, *request, 5.0));
    EXPECT_EQ(request->ResponseCode(), 500);
    EXPECT_EQ(server.RequestCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Modes, WebRequestTest,
                         ::testing::Values(CurlWebRequests::Mode::WorkerThread,
                                           CurlWebRequests::Mode::MainThread));

// Quitting while a name lookup does not answer: the service goes at once, and its worker finishes
// on its own once the lookup returns.
TEST(WebRequestQuit, QuittingDoesNotWaitForANameLookup) {
    std::atomic<bool> lookupAnswers{false};
    std::atomic<int> lookups{0};
    TestRuntime rt;
    auto service = std::make_unique<CurlWebRequests>(rt.GetEngine());
    service->SetBeforeNameLookup([&] {
        ++lookups;
        // Answers after a few seconds at the latest, so a quit that waits shows as a failure.
        auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!lookupAnswers && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    auto request = WebRequest::Get("http://never-answers.invalid/", 30.0f);
    for (int i = 0; i < 500 && lookups == 0; ++i) {
        rt.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(lookups, 1);
    auto start = std::chrono::steady_clock::now();
    service.reset();
    double quitMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(quitMs, 1000.0); // about 50 ms; the slack is for loaded machines
    EXPECT_FALSE(request->IsDone());
    lookupAnswers = true;
    for (int i = 0; i < 2000 && CurlWebRequests::LingeringWorkers() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(CurlWebRequests::LingeringWorkers(), 0);
}

TEST(WebRequestRules, OnlyWebAddressesAndAServiceAreAccepted) {
    TestRuntime rt;
    auto noService = WebRequest::Get("http://127.0.0.1:1/", 1.0f);
    EXPECT_TRUE(noService->IsDone());
    EXPECT_FALSE(noService->Error().empty());
    noService->Restart(); // still without a service: done again at once
    EXPECT_TRUE(noService->IsDone());
    EXPECT_FALSE(noService->Error().empty());
    CurlWebRequests service(rt.GetEngine());
    auto file = WebRequest::Get("file:///etc/passwd", 1.0f);
    EXPECT_TRUE(file->IsDone());
    EXPECT_NE(file->Error().find("not a web address"), std::string::npos);
    file->Restart();
    EXPECT_TRUE(file->IsDone());
    EXPECT_NE(file->Error().find("not a web address"), std::string::npos);
    auto post = WebRequest::Post("http://127.0.0.1:1/", "{}", "application/json", 1.0f);
    post->Restart();
    EXPECT_TRUE(post->IsDone());
    EXPECT_EQ(post->Error(), "a POST is not sent again");
}

} // namespace
