#pragma once
// Which analytics sinks run and how the collector sends.

#include <string>

namespace Platform::Analytics {

struct AnalyticsSettings {
    /// Write analytics.jsonl in the data directory.
    bool FileLog = true;
    /// The collector's address (https; plain http only to this machine). Empty: no collector.
    std::string CollectorEndpoint;
    /// Events per request, at most.
    int BatchSize = 20;
    /// Unsent events kept (in memory and in the data directory); the oldest go first when full.
    int MaxQueuedEvents = 1000;
    /// Back-off after a failed send, seconds of real time: the first wait, doubled up to the last.
    float RetryMinSeconds = 2.0f;
    float RetryMaxSeconds = 120.0f;
    /// Real-time limit of one request, seconds.
    float RequestTimeoutSeconds = 10.0f;
};

} // namespace Platform::Analytics
