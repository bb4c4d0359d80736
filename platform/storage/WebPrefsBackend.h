#pragma once
// The browser's prefs backend: every entry in one JSON text under one key of the page's local
// storage. One setItem call replaces the whole text, so a save lands whole or not at all, whenever
// the page is closed or reloaded. Text that does not read as prefs is set aside under
// "<key>.damaged" and the store starts empty. The storage itself sits behind KeyValueSlots, so the
// same code runs over a map in tests.

#include "platform/storage/IPrefsBackend.h"

#include <memory>
#include <optional>
#include <string>

namespace Platform::Storage {

/// A store of whole texts by name (the page's localStorage).
class KeyValueSlots {
public:
    virtual ~KeyValueSlots() = default;
    virtual std::optional<std::string> Get(const std::string& name) = 0;
    /// False when the text could not be stored (quota, storage switched off).
    virtual bool Set(const std::string& name, const std::string& text) = 0;
};

/// The page's localStorage; only in the web build.
std::unique_ptr<KeyValueSlots> MakeLocalStorageSlots();

/// The entries as JSON text ({"key": {"i": 1}} with "i", "f" or "s" for the kind), and back; false
/// with `error` set when the text is not prefs.
std::string EncodePrefs(const PrefsMap& entries);
bool DecodePrefs(const std::string& text, PrefsMap& out, std::string& error);

class WebPrefsBackend final : public IPrefsBackend {
public:
    /// `key`: the one local-storage entry that holds every pref (the app names it).
    WebPrefsBackend(std::unique_ptr<KeyValueSlots> slots, std::string key);
    PrefsMap Load() override;
    bool Store(const PrefsMap& entries) override;
    std::string Location() const override { return "local storage '" + _key + "'"; }

private:
    std::unique_ptr<KeyValueSlots> _slots;
    std::string _key;
};

} // namespace Platform::Storage
