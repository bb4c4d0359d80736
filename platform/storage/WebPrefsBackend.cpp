#include "platform/storage/WebPrefsBackend.h"

#include "platform/core/Log.h"

#include <nlohmann/json.hpp>

#ifdef __EMSCRIPTEN__
#include <cstdlib>
#include <emscripten/emscripten.h>
#endif

namespace Platform::Storage {

std::string EncodePrefs(const PrefsMap& entries) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, value] : entries) {
        if (const auto* i = std::get_if<int32_t>(&value))
            out[key] = {{"i", *i}};
        else if (const auto* f = std::get_if<float>(&value))
            out[key] = {{"f", *f}};
        else
            out[key] = {{"s", std::get<std::string>(value)}};
    }
    return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool DecodePrefs(const std::string& text, PrefsMap& out, std::string& error) {
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        error = "not a JSON object";
        return false;
    }
    PrefsMap entries;
    for (const auto& [key, value] : json.items()) {
        if (!value.is_object() || value.size() != 1) {
            error = "entry '" + key + "' is not {kind: value}";
            return false;
        }
        const auto first = value.begin();
        const std::string& kind = first.key();
        const nlohmann::json& v = first.value();
        if (kind == "i" && v.is_number_integer())
            entries[key] = v.get<int32_t>();
        else if (kind == "f" && v.is_number())
            entries[key] = v.get<float>();
        else if (kind == "s" && v.is_string())
            entries[key] = v.get<std::string>();
        else {
            error = "entry '" + key + "' has an unknown kind or a value of the wrong kind";
            return false;
        }
    }
    out = std::move(entries);
    return true;
}

WebPrefsBackend::WebPrefsBackend(std::unique_ptr<KeyValueSlots> slots, std::string key)
    : _slots(std::move(slots)), _key(std::move(key)) {}

PrefsMap WebPrefsBackend::Load() {
    PrefsMap entries;
    const std::optional<std::string> text = _slots->Get(_key);
    if (!text) return entries;
    std::string error;
    if (DecodePrefs(*text, entries, error)) return entries;
    const bool kept = _slots->Set(_key + ".damaged", *text);
    Log::Error("Prefs store: " + Location() + " is damaged (" + error + "); " +
               (kept ? "set aside as '" + _key + ".damaged', " : "") + "starting empty");
    return {};
}

bool WebPrefsBackend::Store(const PrefsMap& entries) {
    if (_slots->Set(_key, EncodePrefs(entries))) return true;
    Log::Error("Prefs store: cannot write " + Location() +
               " (storage full or switched off); the saved "
               "entries stay as they were");
    return false;
}

#ifdef __EMSCRIPTEN__
namespace {
// clang-format off
EM_JS(char*, KetchStorageGet, (const char* name), {
    try {
        const text = window.localStorage.getItem(UTF8ToString(name));
        if (text === null) return 0;
        const size = lengthBytesUTF8(text) + 1;
        const out = _malloc(size);
        stringToUTF8(text, out, size);
        return out;
    } catch (e) { return 0; }
});
EM_JS(int, KetchStorageSet, (const char* name, const char* text), {
    try { window.localStorage.setItem(UTF8ToString(name), UTF8ToString(text)); return 1; }
    catch (e) { return 0; }
});
// clang-format on

class LocalStorageSlots final : public KeyValueSlots {
public:
    std::optional<std::string> Get(const std::string& name) override {
        char* text = KetchStorageGet(name.c_str());
        if (!text) return std::nullopt;
        std::string out(text);
        std::free(text);
        return out;
    }
    bool Set(const std::string& name, const std::string& text) override {
        return KetchStorageSet(name.c_str(), text.c_str()) != 0;
    }
};
} // namespace

std::unique_ptr<KeyValueSlots> MakeLocalStorageSlots() {
    return std::make_unique<LocalStorageSlots>();
}
#endif

} // namespace Platform::Storage
