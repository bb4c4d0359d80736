#pragma once
// The desktop prefs backend: one SQLite database file (WAL journal, full sync). Store() rewrites
// the table in one transaction, so a crash or a kill at any moment leaves either the previous or
// the new entries, never a mix. Only a damaged file (not a database, malformed, not a prefs store)
// is set aside, as "<file>.damaged", then "<file>.damaged.2", ... (never over an earlier copy; its
// WAL beside it with "-wal"), and replaced by an empty one. Any other failure to open (a full disk,
// an I/O error, a lock, a read-only directory) leaves the file untouched: what it holds is read
// if it can be, the game plays from memory, and each later save tries again. Every statement is
// prepared with bound parameters; keys and values are data, never SQL.

#include "platform/storage/IPrefsBackend.h"

#include <filesystem>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace Platform::Storage {

class SqlitePrefsBackend final : public IPrefsBackend {
public:
    /// `vfs` names an SQLite VFS other than the default (tests use one that injects faults).
    explicit SqlitePrefsBackend(std::filesystem::path file, std::string vfs = {}, int busyTimeoutMs = 2000);
    ~SqlitePrefsBackend() override;
    SqlitePrefsBackend(const SqlitePrefsBackend&) = delete;
    SqlitePrefsBackend& operator=(const SqlitePrefsBackend&) = delete;

    PrefsMap Load() override;
    bool Store(const PrefsMap& entries) override;
    std::string Location() const override { return _file.string(); }

    /// Marks our databases, so a foreign SQLite file is not taken for a prefs store.
    static constexpr int kApplicationId = 0x4b544348; // "KTCH"

    /// Whether an SQLite result code means the file itself is damaged.
    static bool IsDamage(int code);

private:
    enum class Opened { Ok, Damaged, Unavailable };
    Opened OpenAndRead(PrefsMap& entries, std::string& error, bool readOnly);
    Opened Failed() const;
    bool Reopen(std::string& error);
    bool Exec(const char* sql, std::string& error);
    void Close();
    std::filesystem::path SetAside(std::string& error);

    std::filesystem::path _file;
    std::string _vfs;
    int _busyTimeoutMs;
    sqlite3* _db = nullptr;
    bool _readStored = false;   // the file's entries are in memory (or there were none to read)
    bool _storeFailing = false; // the current run of failed saves has been reported
};

} // namespace Platform::Storage
