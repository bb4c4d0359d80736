#include "platform/analytics/HttpCollectorSink.h"

#include "platform/core/Log.h"
#include "platform/net/WebRequest.h"

#include <algorithm>
#include <fstream>

namespace Platform::Analytics {

HttpCollectorSink::HttpCollectorSink(AnalyticsSettings settings, std::filesystem::path queueFile,
                                     std::string installId)
    : _settings(std::move(settings)), _queueFile(std::move(queueFile)), _installId(std::move(installId)) {
    _settings.BatchSize = std::max(1, _settings.BatchSize);
    _settings.MaxQueuedEvents = std::max(1, _settings.MaxQueuedEvents);
    Load();
}

HttpCollectorSink::~HttpCollectorSink() {
    if (_request) _request->Dispose();
}

bool HttpCollectorSink::IsAllowedEndpoint(const std::string& endpoint, std::string& why) {
    if (endpoint.rfind("https://", 0) == 0 && endpoint.size() > 8) return true;
    // Plain http only to this machine (a collector under test); events never cross a network unencrypted.
    for (const char* local : {"http://127.0.0.1:", "http://127.0.0.1/",
                              "http://localhost:", "http://localhost/", "http://[::1]:", "http://[::1]/"})
        if (endpoint.rfind(local, 0) == 0) return true;
    why = "the collector endpoint must be an https address: '" + endpoint + "'";
    return false;
}

void HttpCollectorSink::Load() {
    std::ifstream in(_queueFile);
    if (!in) return;
    std::string line;
    size_t bad = 0;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        auto parsed = nlohmann::ordered_json::parse(line, nullptr, false);
        if (parsed.is_object())
            _queue.push_back(line);
        else
            ++bad;
    }
    if (bad)
        Log::Warning("[Analytics]: skipped " + std::to_string(bad) + " unreadable lines of '" +
                     _queueFile.string() + "'");
    while (_queue.size() > size_t(_settings.MaxQueuedEvents))
        _queue.pop_front(), ++_dropped;
}

void HttpCollectorSink::Persist() const {
    // Written aside and renamed over, so a crash leaves the old queue or the new one, never half.
    std::filesystem::path temp = _queueFile;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::out | std::ios::trunc);
        if (!out) {
            Log::Warning("[Analytics]: cannot keep the unsent events in '" + _queueFile.string() + "'");
            return;
        }
        for (const std::string& event : _queue)
            out << event << '\n';
    }
    std::error_code ec;
    std::filesystem::rename(temp, _queueFile, ec);
    if (ec)
        Log::Warning("[Analytics]: cannot keep the unsent events in '" + _queueFile.string() +
                     "': " + ec.message());
}

void HttpCollectorSink::Enqueue(nlohmann::ordered_json event) {
    nlohmann::ordered_json line;
    line["time"] = UtcTimestamp();
    for (auto& [key, value] : event.items())
        line[key] = std::move(value);
    _queue.push_back(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    while (_queue.size() > size_t(_settings.MaxQueuedEvents)) {
        _queue.pop_front();
        ++_dropped;
        if (_inFlight > 0) --_inFlight; // it was in the request; nothing to take off when it lands
    }
    Persist();
}

void HttpCollectorSink::ReportEvent(const std::string& name, const AnalyticsParams& params) {
    Enqueue(EventJson(name, params));
}

void HttpCollectorSink::ReportProgression(ProgressionStatus status, const std::string& stage) {
    Enqueue(ProgressionJson(status, stage));
}

void HttpCollectorSink::Flush() {
    // Sending starts at the next update; a back-off still running is kept.
}

void HttpCollectorSink::Update(double now) {
    if (_request) {
        if (!_request->IsDone()) return;
        const bool ok =
            _request->Error().empty() && _request->ResponseCode() >= 200 && _request->ResponseCode() < 300;
        if (ok) {
            _queue.erase(_queue.begin(), _queue.begin() + std::ptrdiff_t(std::min(_inFlight, _queue.size())));
            _backoff = 0.0;
            _nextAttempt = now;
            Persist();
        } else {
            _backoff = _backoff <= 0.0 ? double(_settings.RetryMinSeconds)
                                       : std::min(_backoff * 2.0, double(_settings.RetryMaxSeconds));
            _nextAttempt = now + _backoff;
            Log::Warning("[Analytics]: the collector did not take " + std::to_string(_inFlight) +
                         " events (" + (_request->Error().empty() ? "no error text" : _request->Error()) +
                         "); trying again in " + std::to_string(int(_backoff)) + " s");
        }
        _request.reset();
        _inFlight = 0;
    }
    if (_queue.empty() || now < _nextAttempt) return;
    _inFlight = std::min(_queue.size(), size_t(_settings.BatchSize));
    std::string body = "{\"install_id\":" + nlohmann::json(_installId).dump() + ",\"events\":[";
    for (size_t i = 0; i < _inFlight; ++i)
        body += (i ? "," : "") + _queue[i];
    body += "]}";
    _request = Net::WebRequest::Post(_settings.CollectorEndpoint, std::move(body), "application/json",
                                     _settings.RequestTimeoutSeconds);
}

} // namespace Platform::Analytics
