#pragma once
// The engine's analytics service: hands every event to the sinks the settings switch on (the
// analytics.jsonl file in the data directory, on by default; the HTTP collector, on when an
// endpoint is set) and gives the background sinks their per-frame update. Knows the install id,
// a random value made on the first start and kept in the data directory.

#include "platform/analytics/AnalyticsEvent.h"
#include "platform/analytics/AnalyticsSettings.h"
#include "platform/core/Engine.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace Platform::Analytics {

class HttpCollectorSink;

class AnalyticsService final : public EngineSystem {
public:
    /// Registers itself as the engine's service and module, with the default settings.
    AnalyticsService(Engine& engine, std::filesystem::path dataDirectory);
    ~AnalyticsService() override;
    AnalyticsService(const AnalyticsService&) = delete;
    AnalyticsService& operator=(const AnalyticsService&) = delete;

    /// Rebuilds the sinks for these settings (the collector's queue carries over in its file).
    void Configure(const AnalyticsSettings& settings);
    const AnalyticsSettings& Settings() const { return _settings; }

    void ReportEvent(const std::string& name, const AnalyticsParams& params);
    /// Asks every sink to send what it buffered.
    void Flush();
    void ReportProgression(ProgressionStatus status, const std::string& stage);

    const std::string& InstallId() const { return _installId; }
    /// The collector sink, or null when none is set.
    HttpCollectorSink* Collector() const { return _collector; }
    /// Sinks added in code (tests); they stay until the service goes.
    void AddSink(std::unique_ptr<IAnalyticsSink> sink);

    void OnEndFrame() override;

    static constexpr const char* kLogFile = "analytics.jsonl";
    static constexpr const char* kQueueFile = "analytics_queue.jsonl";
    static constexpr const char* kInstallIdFile = "install_id";

private:
    Engine& _engine;
    std::filesystem::path _dir;
    AnalyticsSettings _settings;
    std::string _installId;
    std::vector<std::unique_ptr<IAnalyticsSink>> _sinks, _extraSinks;
    HttpCollectorSink* _collector = nullptr;
};

} // namespace Platform::Analytics
