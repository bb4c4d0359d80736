#pragma once
// Appends every event to a JSON-lines file, one object a line with a time stamp:
// {"time":"...Z","type":"analytics","name":...,"params":{...}} and
// {"time":"...Z","type":"progression","status":...,"stage":...}. A file that cannot be opened is
// reported once; the game goes on without it.

#include "platform/analytics/AnalyticsEvent.h"

#include <filesystem>
#include <fstream>

namespace Platform::Analytics {

class JsonLinesSink final : public IAnalyticsSink {
public:
    explicit JsonLinesSink(const std::filesystem::path& file);

    void ReportEvent(const std::string& name, const AnalyticsParams& params) override;
    void Flush() override;
    void ReportProgression(ProgressionStatus status, const std::string& stage) override;

    bool IsOpen() const { return _out.is_open(); }

private:
    void WriteLine(nlohmann::ordered_json event);
    std::ofstream _out;
};

} // namespace Platform::Analytics
