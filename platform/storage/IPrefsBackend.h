#pragma once
// Where a PrefsStore keeps its entries. The desktop backend is one SQLite file; a web build swaps
// in its own. Backends are used from the main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>

namespace Platform::Storage {

/// One entry: a 32-bit integer, a 32-bit float or a string.
using PrefValue = std::variant<int32_t, float, std::string>;
using PrefsMap = std::map<std::string, PrefValue, std::less<>>;

class IPrefsBackend {
public:
    virtual ~IPrefsBackend() = default;
    /// Every stored entry. Damaged storage is reported once (an error naming it) and set aside by
    /// the backend, which then starts empty; storage that is only unavailable (full, locked,
    /// read-only) is reported once and left untouched. This never fails.
    virtual PrefsMap Load() = 0;
    /// Replaces the stored entries with `entries` in one atomic step. False, with an error logged,
    /// when the write fails; what was stored before stays intact then.
    virtual bool Store(const PrefsMap& entries) = 0;
    /// Names the storage in messages (a file path).
    virtual std::string Location() const = 0;
};

/// Keeps the entries in memory only (tests, and the fallback when no data directory can be made).
class MemoryPrefsBackend final : public IPrefsBackend {
public:
    PrefsMap Load() override { return Stored; }
    bool Store(const PrefsMap& entries) override {
        Stored = entries;
        return true;
    }
    std::string Location() const override { return "memory"; }

    PrefsMap Stored;
};

} // namespace Platform::Storage
