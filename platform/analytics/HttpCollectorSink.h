#pragma once
// Sends events to an HTTP collector in batches: POST of
// {"install_id":...,"events":[{"time":...,"type":"analytics",...}, ...]} as JSON. The transfer runs
// on the web request worker; the frame only looks whether it is done. Unsent events wait in a
// queue that is kept in a file (so a restart sends what was left), capped in size (the oldest are
// dropped first); a failed send (no answer, an error status) keeps them and tries again after a
// back-off that doubles up to a limit. Main thread only.

#include "platform/analytics/AnalyticsEvent.h"
#include "platform/analytics/AnalyticsSettings.h"

#include <deque>
#include <filesystem>
#include <memory>

namespace Platform::Net {
class WebRequest;
}

namespace Platform::Analytics {

class HttpCollectorSink final : public IAnalyticsSink {
public:
    /// `queueFile` keeps the unsent events; events found there are sent first.
    HttpCollectorSink(AnalyticsSettings settings, std::filesystem::path queueFile, std::string installId);
    ~HttpCollectorSink() override;

    /// Whether `endpoint` may be used: https, or http to this machine; `why` says why not.
    static bool IsAllowedEndpoint(const std::string& endpoint, std::string& why);

    void ReportEvent(const std::string& name, const AnalyticsParams& params) override;
    void Flush() override;
    void ReportProgression(ProgressionStatus status, const std::string& stage) override;
    void Update(double unscaledNow) override;

    size_t QueuedCount() const { return _queue.size(); }
    bool Sending() const { return _request != nullptr; }
    /// Events dropped because the queue was full.
    size_t DroppedCount() const { return _dropped; }

private:
    void Enqueue(nlohmann::ordered_json event);
    void Persist() const;
    void Load();

    AnalyticsSettings _settings;
    std::filesystem::path _queueFile;
    std::string _installId;
    std::deque<std::string> _queue; // one JSON object per event, oldest first
    size_t _inFlight = 0;           // events at the head of the queue that the request carries
    std::shared_ptr<Net::WebRequest> _request;
    double _nextAttempt = 0.0;
    double _backoff = 0.0;
    size_t _dropped = 0;
};

} // namespace Platform::Analytics
