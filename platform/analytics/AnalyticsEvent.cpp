#include "platform/analytics/AnalyticsEvent.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace Platform::Analytics {

const char* ProgressionStatusName(ProgressionStatus status) {
    switch (status) {
    case ProgressionStatus::Start:
        return "start";
    case ProgressionStatus::Complete:
        return "complete";
    case ProgressionStatus::Fail:
        return "fail";
    }
    return "?";
}

nlohmann::ordered_json ParamsToJson(const AnalyticsParams& params) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [key, value] : params)
        std::visit([&, &k = key](const auto& v) { out[k] = v; }, value);
    return out;
}

std::string ValueToText(const AnalyticsValue& value) {
    if (const int* i = std::get_if<int>(&value)) return std::to_string(*i);
    if (const bool* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
    return std::get<std::string>(value);
}

nlohmann::ordered_json EventJson(const std::string& name, const AnalyticsParams& params) {
    nlohmann::ordered_json out;
    out["type"] = "analytics";
    out["name"] = name;
    out["params"] = ParamsToJson(params);
    return out;
}

nlohmann::ordered_json ProgressionJson(ProgressionStatus status, const std::string& stage) {
    nlohmann::ordered_json out;
    out["type"] = "progression";
    out["status"] = ProgressionStatusName(status);
    out["stage"] = stage;
    return out;
}

std::string UtcTimestamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const int ms = int(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, ms);
    return text;
}

} // namespace Platform::Analytics
