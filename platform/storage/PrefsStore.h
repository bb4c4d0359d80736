#pragma once
// The prefs store: the engine's persistent key-value store. Each key holds one integer, float or
// string. Writes change memory only; Save() writes every entry to the backend in one atomic step,
// so a crash loses at most the changes since the last Save() and never damages what was saved.
// An engine-wide service: the app makes one and sets it with Engine::SetService<PrefsStore>.
// Main thread only.

#include "platform/storage/IPrefsBackend.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace Platform::Storage {

class PrefsStore {
public:
    /// Loads the stored entries at once (a damaged store is reported and starts empty).
    explicit PrefsStore(std::unique_ptr<IPrefsBackend> backend);
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    static constexpr const char* kFileName = "prefs.db";
    /// The desktop store: `dataDir`/prefs.db, the directory made when missing. When it cannot be
    /// made the error is logged and the store keeps its entries in memory only.
    static std::unique_ptr<PrefsStore> OpenInDirectory(const std::filesystem::path& dataDir);

    bool HasKey(std::string_view key) const;
    /// The stored value, or `fallback` when the key is absent or holds another kind.
    int32_t GetInt(std::string_view key, int32_t fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    /// The entry itself, null when absent.
    const PrefValue* Find(std::string_view key) const;

    /// Sets the key (replacing a value of any kind).
    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    /// Writes every entry to the backend. False when the backend could not store them (its error
    /// is logged; the entries stay in memory and the next Save tries again). Each call that
    /// succeeds then writes {"type": "prefs", "values": {...}} to the trace.
    bool Save();
    bool HasUnsavedChanges() const { return _dirty; }
    const PrefsMap& Entries() const { return _entries; }
    const IPrefsBackend& Backend() const { return *_backend; }

private:
    void Set(std::string_view key, PrefValue value);

    std::unique_ptr<IPrefsBackend> _backend;
    PrefsMap _entries;
    bool _dirty = false;
};

} // namespace Platform::Storage
