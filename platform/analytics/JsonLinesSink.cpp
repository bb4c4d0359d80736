#include "platform/analytics/JsonLinesSink.h"

#include "platform/core/Log.h"

namespace Platform::Analytics {

JsonLinesSink::JsonLinesSink(const std::filesystem::path& file) {
    _out.open(file, std::ios::out | std::ios::app);
    if (!_out) Log::Error("[Analytics]: cannot write the analytics log '" + file.string() + "'");
}

void JsonLinesSink::WriteLine(nlohmann::ordered_json event) {
    if (!_out.is_open()) return;
    nlohmann::ordered_json line;
    line["time"] = UtcTimestamp();
    for (auto& [key, value] : event.items())
        line[key] = std::move(value);
    _out << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}

void JsonLinesSink::ReportEvent(const std::string& name, const AnalyticsParams& params) {
    WriteLine(EventJson(name, params));
}

void JsonLinesSink::Flush() {
    if (_out.is_open()) _out.flush();
}

void JsonLinesSink::ReportProgression(ProgressionStatus status, const std::string& stage) {
    WriteLine(ProgressionJson(status, stage));
    Flush();
}

} // namespace Platform::Analytics
