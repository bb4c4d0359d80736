#pragma once
// What analytics events carry: a name and parameters in a fixed order (int, text or bool values),
// or a progression step (start, complete, fail) of a named stage. No personal data goes in here.

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Platform::Analytics {

using AnalyticsValue = std::variant<int, std::string, bool>;
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

enum class ProgressionStatus { Start, Complete, Fail };

/// "start", "complete", "fail".
const char* ProgressionStatusName(ProgressionStatus status);
/// The parameters as one JSON object, keys in their order.
nlohmann::ordered_json ParamsToJson(const AnalyticsParams& params);
/// The value as text: numbers as digits, bools as "true"/"false".
std::string ValueToText(const AnalyticsValue& value);
/// The analytics event as it is traced and stored: {"type":"analytics","name":...,"params":{...}}.
nlohmann::ordered_json EventJson(const std::string& name, const AnalyticsParams& params);
/// {"type":"progression","status":...,"stage":...}.
nlohmann::ordered_json ProgressionJson(ProgressionStatus status, const std::string& stage);
/// The wall-clock time now, UTC, as "2026-01-31T12:00:00.000Z".
std::string UtcTimestamp();

/// An outside analytics service: takes named events with parameters (and sends what it buffered
/// on Flush) and progression steps. Main thread only.
class IAnalyticsSink {
public:
    virtual ~IAnalyticsSink() = default;
    virtual void ReportEvent(const std::string& name, const AnalyticsParams& params) = 0;
    virtual void Flush() {}
    virtual void ReportProgression(ProgressionStatus status, const std::string& stage) = 0;
    /// Once per frame with the unscaled time in seconds (sinks that send in the background).
    virtual void Update(double /*unscaledNow*/) {}
};

} // namespace Platform::Analytics
