#include "framework/modules/data/DataManager.h"

#include "framework/core/MBWithLog.h"
#include "platform/core/Engine.h"
#include "platform/storage/IPrefsBackend.h"

#include <charconv>
#include <memory>

namespace Loomwork::Modules::Data::Detail {

namespace {

/// The store of an engine that was given none.
class MemoryPrefs final {
public:
    explicit MemoryPrefs(Platform::Engine&)
        : Store(std::make_unique<Platform::Storage::MemoryPrefsBackend>()) {
        Platform::Log::Error("[DataManager]: the engine has no prefs store; values are kept in memory only");
    }
    Platform::Storage::PrefsStore Store;
};

} // namespace

Platform::Storage::PrefsStore& PrefsOf(const Platform::Behaviour& owner) {
    Platform::Engine& engine = owner.Object().GetEngine();
    if (auto* prefs = engine.Service<Platform::Storage::PrefsStore>()) return *prefs;
    return engine.Get<MemoryPrefs>().Store;
}

bool ReadBool(const Platform::Storage::PrefsStore& prefs, std::string_view key, bool valueIfAbsent) {
    const Platform::Storage::PrefValue* value = prefs.Find(key);
    if (!value || !std::holds_alternative<int32_t>(*value)) return valueIfAbsent;
    return std::get<int32_t>(*value) != 0;
}

DateTime ReadDateTime(const Platform::Storage::PrefsStore& prefs, std::string_view key,
                      DateTime valueIfAbsent, const Platform::Object* context) {
    const Platform::Storage::PrefValue* value = prefs.Find(key);
    if (!value || !std::holds_alternative<std::string>(*value)) return valueIfAbsent;
    const std::string& text = std::get<std::string>(*value);
    if (text == "-1") return valueIfAbsent;
    int64_t binary = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), binary);
    if (error != std::errc() || end != text.data() + text.size()) {
        Core::MBWithLog::WriteWithContext(
            Platform::LogLevel::Error,
            "[DataManager]: couldn't read a date-time from key \"" + std::string(key) + "\"", context);
        return valueIfAbsent;
    }
    return DateTime::FromBinary(binary);
}

std::string DateTimeText(const DateTime& value) {
    return std::to_string(value.ToBinary());
}

void ReportBadSerialized(std::string_view key, const Platform::Object* context) {
    Core::MBWithLog::WriteWithContext(
        Platform::LogLevel::Error,
        "[DataManager]: couldn't get correct data for serializable from key \"" + std::string(key) + "\"",
        context);
}

} // namespace Loomwork::Modules::Data::Detail
