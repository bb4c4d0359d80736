#include "platform/net/WebRequest.h"
#include "platform/net/WebRequests.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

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

class WebRequestTest : public ::testing::TestWithParam<WebRequests::Mode> {};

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
        WebRequests service(rt.GetEngine(), GetParam());
        LocalHttpServer server(c.behaviour, c.status);
        auto request = WebRequest::Get(server.Url(), c.timeout);
        EXPECT_FALSE(request->IsDone()); // never completes inside Get
        ASSERT_TRUE(StepUntilDone(rt, *request, 5.0));
        EXPECT_EQ(!request->Error().empty(), c.expectError) << request->Error();
        EXPECT_EQ(service.PendingCount(), 0u);
    }
}

TEST_P(WebRequestTest, PostSendsItsBodyAsIs) {
    TestRuntime rt;
    WebRequests service(rt.GetEngine(), GetParam());
    LocalHttpServer server;
    const std::string body = "{\"events\":[" + std::string(3000, ' ') + "1]}"; // past curl's small-body size
    auto request = WebRequest::Post(server.Url("/collect"), body, "application/json", 3.0f);
    ASSERT_TRUE(StepUntilDone(rt, *request, 5.0));
    EXPECT_TRUE(request->Error().empty()) << request->Error();
    EXPECT_EQ(request->ResponseCode(), 200);
    ASSERT_EQ(server.Bodies().size(), 1u);
    EXPECT_EQ(server.Bodies()[0], body);
}

TEST_P(WebRequestTest, DisposeAbandonsARunningRequest) {
    TestRuntime rt;
    WebRequests service(rt.GetEngine(), GetParam());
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

INSTANTIATE_TEST_SUITE_P(Modes, WebRequestTest,
                         ::testing::Values(WebRequests::Mode::WorkerThread, WebRequests::Mode::MainThread));

TEST(WebRequestRules, OnlyWebAddressesAndAServiceAreAccepted) {
    TestRuntime rt;
    auto noService = WebRequest::Get("http://127.0.0.1:1/", 1.0f);
    EXPECT_TRUE(noService->IsDone());
    EXPECT_FALSE(noService->Error().empty());
    WebRequests service(rt.GetEngine());
    auto file = WebRequest::Get("file:///etc/passwd", 1.0f);
    EXPECT_TRUE(file->IsDone());
    EXPECT_NE(file->Error().find("not a web address"), std::string::npos);
}

} // namespace
