#pragma once
// Where analytics events go besides the trace: the analytics.jsonl file in the data directory
// (on unless switched off) and an HTTP collector (off until an endpoint is set).

#include "platform/assets/ConfigAsset.h"
#include "platform/assets/Fields.h"

#include <string>

namespace Ketch::Configs {

class AnalyticsConfig : public Platform::Assets::ConfigAsset {
public:
    bool FileLog = true;
    /// https address of the collector; empty: no collector.
    std::string CollectorEndpoint;
    /// Events per request, at most.
    int BatchSize = 20;
    /// Unsent events kept across restarts; when full, the oldest are dropped.
    int MaxQueuedEvents = 1000;
    /// Wait after a failed send, seconds of real time, doubling from the first to the last.
    float RetryMinSeconds = 2.0f;
    float RetryMaxSeconds = 120.0f;

    void OnValidate() override {
        BatchSize = BatchSize < 1 ? 1 : BatchSize;
        MaxQueuedEvents = MaxQueuedEvents < 1 ? 1 : MaxQueuedEvents;
        RetryMinSeconds = RetryMinSeconds < 0.1f ? 0.1f : RetryMinSeconds;
        RetryMaxSeconds = RetryMaxSeconds < RetryMinSeconds ? RetryMinSeconds : RetryMaxSeconds;
    }

    static void Describe(Platform::Assets::Fields<AnalyticsConfig>& f) {
        f.Field("FileLog", &AnalyticsConfig::FileLog)
            .Field("CollectorEndpoint", &AnalyticsConfig::CollectorEndpoint)
            .Field("BatchSize", &AnalyticsConfig::BatchSize)
            .Field("MaxQueuedEvents", &AnalyticsConfig::MaxQueuedEvents)
            .Field("RetryMinSeconds", &AnalyticsConfig::RetryMinSeconds)
            .Field("RetryMaxSeconds", &AnalyticsConfig::RetryMaxSeconds);
    }
};

} // namespace Ketch::Configs
