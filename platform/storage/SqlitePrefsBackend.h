#pragma once
// The desktop prefs backend: one SQLite database file (WAL journal, full sync). Store() rewrites
// the table in one transaction, so a crash or a kill at any moment leaves either the previous or
// the new entries, never a mix. A file that is not a readable prefs database is set aside as
// "<file>.damaged" (its WAL as "<file>.damaged-wal") and replaced by an empty one. Every
// statement is prepared with bound parameters; keys and values are data, never SQL.

#include "platform/storage/IPrefsBackend.h"

#include <filesystem>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace Platform::Storage {

class SqlitePrefsBackend final : public IPrefsBackend {
public:
    explicit SqlitePrefsBackend(std::filesystem::path file);
    ~SqlitePrefsBackend() override;
    SqlitePrefsBackend(const SqlitePrefsBackend&) = delete;
    SqlitePrefsBackend& operator=(const SqlitePrefsBackend&) = delete;

    PrefsMap Load() override;
    bool Store(const PrefsMap& entries) override;
    std::string Location() const override { return _file.string(); }

    /// Marks our databases, so a foreign SQLite file is not taken for a prefs store.
    static constexpr int kApplicationId = 0x4b544348; // "KTCH"

private:
    bool OpenAndRead(PrefsMap& entries, std::string& error);
    bool Exec(const char* sql, std::string& error);
    void Close();
    std::string SetAside();

    std::filesystem::path _file;
    sqlite3* _db = nullptr;
    bool _storeFailing = false; // the current run of failed saves has been reported
};

} // namespace Platform::Storage
