#include "platform/storage/PrefsStore.h"

#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/SqlitePrefsBackend.h"

#include <charconv>
#include <cstdlib>

namespace Platform::Storage {

PrefsStore::PrefsStore(std::unique_ptr<IPrefsBackend> backend) : _backend(std::move(backend)) {
    _entries = _backend->Load();
}

std::unique_ptr<PrefsStore> PrefsStore::OpenInDirectory(const std::filesystem::path& dataDir) {
    std::string error = dataDir.empty() ? "no data directory: set --data-dir, XDG_DATA_HOME or HOME" : "";
    if (error.empty() && EnsureDirectory(dataDir, error))
        return std::make_unique<PrefsStore>(std::make_unique<SqlitePrefsBackend>(dataDir / kFileName));
    Log::Error("Prefs store: cannot use the data directory '" + dataDir.string() + "' (" + error +
               "); prefs are kept in memory only");
    return std::make_unique<PrefsStore>(std::make_unique<MemoryPrefsBackend>());
}

bool PrefsStore::HasKey(std::string_view key) const {
    return _entries.find(key) != _entries.end();
}

const PrefValue* PrefsStore::Find(std::string_view key) const {
    auto it = _entries.find(key);
    return it == _entries.end() ? nullptr : &it->second;
}

int32_t PrefsStore::GetInt(std::string_view key, int32_t fallback) const {
    const PrefValue* v = Find(key);
    const int32_t* i = v ? std::get_if<int32_t>(v) : nullptr;
    return i ? *i : fallback;
}

float PrefsStore::GetFloat(std::string_view key, float fallback) const {
    const PrefValue* v = Find(key);
    const float* f = v ? std::get_if<float>(v) : nullptr;
    return f ? *f : fallback;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view fallback) const {
    const PrefValue* v = Find(key);
    const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : std::string(fallback);
}

void PrefsStore::Set(std::string_view key, PrefValue value) {
    auto it = _entries.find(key);
    if (it == _entries.end())
        _entries.emplace(std::string(key), std::move(value));
    else if (it->second != value)
        it->second = std::move(value);
    else
        return;
    _dirty = true;
}

void PrefsStore::SetInt(std::string_view key, int32_t value) {
    Set(key, value);
}
void PrefsStore::SetFloat(std::string_view key, float value) {
    Set(key, value);
}
void PrefsStore::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

void PrefsStore::DeleteKey(std::string_view key) {
    auto it = _entries.find(key);
    if (it == _entries.end()) return;
    _entries.erase(it);
    _dirty = true;
}

void PrefsStore::DeleteAll() {
    if (_entries.empty()) return;
    _entries.clear();
    _dirty = true;
}

namespace {
/// A float as the shortest decimal that reads back as the same float (0.1f is 0.1, not 0.100000001).
double ShortestDouble(float f) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), f);
    if (ec != std::errc()) return double(f);
    *end = '\0';
    return std::strtod(buffer, nullptr);
}
} // namespace

bool PrefsStore::Save() {
    if (_dirty) {
        if (!_backend->Store(_entries)) return false;
        _dirty = false;
    }
    // Traced only once stored, so the trace never shows values that are not on disk.
    if (Trace::IsOpen()) {
        nlohmann::json values = nlohmann::json::object();
        for (auto& [key, value] : _entries) {
            if (auto* i = std::get_if<int32_t>(&value))
                values[key] = *i;
            else if (auto* f = std::get_if<float>(&value))
                values[key] = ShortestDouble(*f);
            else
                values[key] = std::get<std::string>(value);
        }
        Trace::Write({{"type", "prefs"}, {"values", std::move(values)}});
    }
    return true;
}

} // namespace Platform::Storage
