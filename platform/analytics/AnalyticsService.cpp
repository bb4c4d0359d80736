#include "platform/analytics/AnalyticsService.h"

#include "platform/analytics/HttpCollectorSink.h"
#include "platform/analytics/JsonLinesSink.h"
#include "platform/core/Log.h"

#include <fstream>
#include <random>

namespace Platform::Analytics {

namespace {
// Not the game's seeded generator: the id must differ between installs, and drawing it must not
// change a seeded run.
std::string NewInstallId() {
    std::random_device device;
    static const char* hex = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 32; ++i)
        id += hex[device() & 15u];
    return id;
}

std::string LoadOrMakeInstallId(const std::filesystem::path& file) {
    {
        std::ifstream in(file);
        std::string id;
        if (in && std::getline(in, id) && id.size() == 32 &&
            id.find_first_not_of("0123456789abcdef") == std::string::npos)
            return id;
    }
    std::string id = NewInstallId();
    std::ofstream out(file, std::ios::out | std::ios::trunc);
    if (out) out << id << '\n';
    return id;
}
} // namespace

AnalyticsService::AnalyticsService(Engine& engine, std::filesystem::path dataDirectory)
    : _engine(engine), _dir(std::move(dataDirectory)) {
    _installId = LoadOrMakeInstallId(_dir / kInstallIdFile);
    _engine.SetService<AnalyticsService>(this);
    _engine.AddSystem(this);
    Configure(_settings);
}

AnalyticsService::~AnalyticsService() {
    _engine.RemoveSystem(this);
    if (_engine.Service<AnalyticsService>() == this) _engine.SetService<AnalyticsService>(nullptr);
}

void AnalyticsService::Configure(const AnalyticsSettings& settings) {
    _settings = settings;
    _sinks.clear();
    _collector = nullptr;
    if (_settings.FileLog) {
        auto file = std::make_unique<JsonLinesSink>(_dir / kLogFile);
        if (file->IsOpen()) _sinks.push_back(std::move(file));
    }
    if (!_settings.CollectorEndpoint.empty()) {
        std::string why;
        if (!HttpCollectorSink::IsAllowedEndpoint(_settings.CollectorEndpoint, why)) {
            Log::Error("[Analytics]: " + why + "; the collector is off");
        } else {
            auto collector = std::make_unique<HttpCollectorSink>(_settings, _dir / kQueueFile, _installId);
            _collector = collector.get();
            _sinks.push_back(std::move(collector));
        }
    }
}

void AnalyticsService::AddSink(std::unique_ptr<IAnalyticsSink> sink) {
    _extraSinks.push_back(std::move(sink));
}

void AnalyticsService::ReportEvent(const std::string& name, const AnalyticsParams& params) {
    for (auto* list : {&_sinks, &_extraSinks})
        for (auto& sink : *list)
            sink->ReportEvent(name, params);
}

void AnalyticsService::Flush() {
    for (auto* list : {&_sinks, &_extraSinks})
        for (auto& sink : *list)
            sink->Flush();
}

void AnalyticsService::ReportProgression(ProgressionStatus status, const std::string& stage) {
    for (auto* list : {&_sinks, &_extraSinks})
        for (auto& sink : *list)
            sink->ReportProgression(status, stage);
}

void AnalyticsService::OnEndFrame() {
    const double now = _engine.GetTime().UnscaledTotalTime();
    for (auto* list : {&_sinks, &_extraSinks})
        for (auto& sink : *list)
            sink->Update(now);
}

} // namespace Platform::Analytics
