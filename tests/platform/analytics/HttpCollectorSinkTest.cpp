/*
 * Sends analytics events to a small HTTP server on this machine and checks what arrives, what
 * stays queued and what survives a restart. Events go from the service into the collector sink's
 * queue, leave it in batches while frames are stepped, and are removed once the server has
 * accepted them. Each event carries a running level number, so order, loss and repetition can be
 * read from the received numbers. A restart is played by destroying one Collector and building
 * another on the same directory.
 */
#include "platform/analytics/HttpCollectorSink.h"
#include "platform/analytics/AnalyticsService.h"
#include "platform/net/CurlWebRequests.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

using namespace Platform;
using namespace Platform::Analytics;
using Platform::Testing::LocalHttpServer;
using Platform::Testing::TempDir;
using Platform::Testing::TestRuntime;

namespace {

/// A runtime with web requests and the analytics service sending to `endpoint` (none: no server).
struct Collector {
    // The runtime comes first because the web requests and the service are both built on its
    // engine. Members are destroyed in reverse order, so it also outlives them.
    TestRuntime rt;
    Net::CurlWebRequests web{rt.GetEngine()};
    AnalyticsService service;
    Collector(const TempDir& dir, const std::string& endpoint, int cap = 100, int batch = 20)
        : service(rt.GetEngine(), dir.Path()) {
        AnalyticsSettings settings;
        settings.CollectorEndpoint = endpoint;
        settings.MaxQueuedEvents = cap;
        settings.BatchSize = batch;
        // The short back-off lets a failed send be repeated well within StepUntil's default limit
        // of five real seconds.
        settings.RetryMinSeconds = 0.5f;
        settings.RetryMaxSeconds = 1.0f;
        settings.RequestTimeoutSeconds = 2.0f;
        service.Configure(settings);
    }
    // Valid only if the endpoint was accepted, since the service has no collector after refusing
    // one.
    HttpCollectorSink& Sink() { return *service.Collector(); }
    // No frame is stepped here, so all n events fall into the same frame. They are numbered from
    // `from` upwards, which lets a later call continue the sequence.
    void Send(int n, int from = 0) {
        for (int i = from; i < from + n; ++i) {
            service.ReportEvent("level_start", {{"level_number", i}});
            service.Flush();
        }
    }
    /// Steps frames (pacing them so the transfers run) until `done` or the real-time limit.
    template <class F> bool StepUntil(F done, double realSeconds = 5.0) {
        // The limit is measured on the real clock because the transfers are real network traffic,
        // whatever the runtime's own time says.
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (!done() && std::chrono::steady_clock::now() < end) {
            rt.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Asks once more, so a condition met by the very last step still counts.
        return done();
    }
};

/// The level numbers in the order the server received them.
std::vector<int> Received(const LocalHttpServer& server) {
    std::vector<int> out;
    for (const std::string& body : server.Bodies()) {
        // Parsing without exceptions turns a broken body into a value that is not an object, and
        // the next line skips it.
        auto j = nlohmann::json::parse(body, nullptr, false);
        if (!j.is_object()) continue;
        EXPECT_EQ(j["install_id"].get<std::string>().size(), 32u);
        for (auto& e : j["events"])
            out.push_back(e["params"]["level_number"].get<int>());
    }
    return out;
}

// The upper end is excluded: Range(3, 8) is 3, 4, 5, 6, 7.
std::vector<int> Range(int from, int to) {
    std::vector<int> out;
    for (int i = from; i < to; ++i)
        out.push_back(i);
    return out;
}

TEST(HttpCollectorSinkTest, EventsOfOneFrameArriveInOneBatchInOrder) {
    TempDir dir;
    LocalHttpServer server;
    Collector c(dir, server.Url("/collect"), 100, 3);
    c.Send(5);
    ASSERT_TRUE(c.StepUntil([&] { return c.Sink().QueuedCount() == 0; })) << c.rt.LogText();
    EXPECT_EQ(Received(server), Range(0, 5));
    // Five events with a batch size of three make one request of three and one of two.
    EXPECT_EQ(server.RequestCount(), 2) << "batches of at most three";
    auto first = nlohmann::json::parse(server.Bodies()[0]);
    EXPECT_EQ(first["events"][0]["type"], "analytics");
    EXPECT_EQ(first["events"][0]["name"], "level_start");
    EXPECT_TRUE(first["events"][0]["time"].is_string());
}

TEST(HttpCollectorSinkTest, AFailingCollectorKeepsTheEventsAndGetsThemLater) {
    TempDir dir;
    LocalHttpServer server(LocalHttpServer::Behaviour::Answer, 500);
    Collector c(dir, server.Url("/collect"));
    c.Send(3);
    // The first request alone would only show a failed send. The second one proves that the sink
    // tries again.
    ASSERT_TRUE(c.StepUntil([&] { return server.RequestCount() >= 2; })) << "tried again after the back-off";
    EXPECT_EQ(c.Sink().QueuedCount(), 3u);
    EXPECT_GE(c.rt.Warnings("[Analytics]: the collector did not take 3 events"), 1u);
    server.SetStatus(200);
    ASSERT_TRUE(c.StepUntil([&] { return c.Sink().QueuedCount() == 0; })) << c.rt.LogText();
    std::vector<int> got = Received(server);
    // The server also recorded the bodies it answered with 500, so the same events appear more
    // than once. Only the last three belong to the accepted request.
    EXPECT_EQ(std::vector<int>(got.end() - 3, got.end()), Range(0, 3));
}

TEST(HttpCollectorSinkTest, WhatARunLeftUnsentGoesOutAfterARestart) {
    TempDir dir;
    int port = 0;
    {
        // Nothing listens here: every send fails and the queue stays in the data directory.
        LocalHttpServer gone;
        port = gone.Port();
    }
    const std::string endpoint = "http://127.0.0.1:" + std::to_string(port) + "/collect";
    {
        Collector c(dir, endpoint);
        c.Send(4);
        // The condition is never true, so this simply runs frames for 0.3 real seconds to give the
        // sends a chance to fail.
        c.StepUntil([] { return false; }, 0.3);
        EXPECT_EQ(c.Sink().QueuedCount(), 4u);
    }
    LocalHttpServer server;
    Collector c(dir, server.Url("/collect"));
    EXPECT_EQ(c.Sink().QueuedCount(), 4u) << "read back from the data directory";
    c.Send(1, 4);
    ASSERT_TRUE(c.StepUntil([&] { return c.Sink().QueuedCount() == 0; })) << c.rt.LogText();
    // The new event 4 was queued behind the four that were read back, so the old ones must arrive
    // first.
    EXPECT_EQ(Received(server), Range(0, 5));
}

TEST(HttpCollectorSinkTest, AFullQueueDropsTheOldestAndTheCapHoldsAcrossRestarts) {
    TempDir dir;
    const std::string nowhere = "http://127.0.0.1:9/collect"; // the discard port: nothing answers
    {
        Collector c(dir, nowhere, 5);
        c.Send(8);
        EXPECT_EQ(c.Sink().QueuedCount(), 5u);
        // Eight events into a queue of five push out numbers 0, 1 and 2, leaving 3 to 7 for the
        // next run.
        EXPECT_EQ(c.Sink().DroppedCount(), 3u);
    }
    LocalHttpServer server;
    Collector c(dir, server.Url("/collect"), 5);
    ASSERT_TRUE(c.StepUntil([&] { return c.Sink().QueuedCount() == 0; })) << c.rt.LogText();
    EXPECT_EQ(Received(server), Range(3, 8)) << "the newest five";
}

TEST(HttpCollectorSinkTest, OnlyHttpsLeavesThisMachine) {
    std::string why;
    EXPECT_TRUE(HttpCollectorSink::IsAllowedEndpoint("https://collector.example/v1", why));
    EXPECT_TRUE(HttpCollectorSink::IsAllowedEndpoint("http://127.0.0.1:8080/c", why));
    EXPECT_FALSE(HttpCollectorSink::IsAllowedEndpoint("http://collector.example/v1", why));
    // The host only begins like the loopback address and is really a different name, so comparing
    // prefixes would not be enough.
    EXPECT_FALSE(HttpCollectorSink::IsAllowedEndpoint("http://127.0.0.1.evil.example/", why));
    EXPECT_FALSE(HttpCollectorSink::IsAllowedEndpoint("file:///etc/passwd", why));
    TempDir dir;
    Collector c(dir, "http://collector.example/v1");
    // A refused endpoint leaves the service without a collector and logs one error, so Sink() must
    // not be called here.
    EXPECT_EQ(c.service.Collector(), nullptr);
    EXPECT_EQ(c.rt.Errors("the collector endpoint must be an https address"), 1u);
}

TEST(AnalyticsServiceTest, TheInstallIdIsMadeOnceAndTheFileLogIsOnByDefault) {
    TempDir dir;
    std::string id;
    {
        TestRuntime rt;
        AnalyticsService service(rt.GetEngine(), dir.Path());
        id = service.InstallId();
        service.ReportEvent("level_completed", {{"level", 0}});
        // Flushed and then destroyed with its scope, so the event is in the file before the second
        // service opens the same directory.
        service.Flush();
    }
    EXPECT_EQ(id.size(), 32u);
    TestRuntime rt;
    AnalyticsService again(rt.GetEngine(), dir.Path());
    EXPECT_EQ(again.InstallId(), id);
    // Configure was never called on either service, so finding the event here shows that the log
    // needs no settings.
    std::ifstream file(dir / AnalyticsService::kLogFile);
    std::string line;
    ASSERT_TRUE(std::getline(file, line));
    auto j = nlohmann::ordered_json::parse(line);
    EXPECT_EQ(j["name"], "level_completed");
    EXPECT_EQ(j["params"]["level"], 0);
}

} // namespace
