#include "platform/storage/SqlitePrefsBackend.h"

#include "platform/core/Log.h"

#include <sqlite3.h>

#include <limits>

namespace Platform::Storage {

namespace {

enum Kind : int { kInt = 0, kFloat = 1, kString = 2 };

/// A prepared statement that finalizes itself.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { _rc = sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr); }
    ~Statement() { sqlite3_finalize(_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ok() const { return _rc == SQLITE_OK && _stmt; }
    sqlite3_stmt* Get() const { return _stmt; }

private:
    sqlite3_stmt* _stmt = nullptr;
    int _rc = SQLITE_OK;
};

/// Runs a statement that yields one integer or text row (pragmas, counts).
bool QueryOne(sqlite3* db, const char* sql, int64_t* number, std::string* text, std::string& error) {
    Statement s(db, sql);
    if (!s.Ok()) {
        error = sqlite3_errmsg(db);
        return false;
    }
    int rc = sqlite3_step(s.Get());
    if (rc != SQLITE_ROW) {
        error = rc == SQLITE_DONE ? "no result" : sqlite3_errmsg(db);
        return false;
    }
    if (number) *number = sqlite3_column_int64(s.Get(), 0);
    if (text) {
        const unsigned char* t = sqlite3_column_text(s.Get(), 0);
        *text = t ? reinterpret_cast<const char*>(t) : "";
    }
    return true;
}

} // namespace

SqlitePrefsBackend::SqlitePrefsBackend(std::filesystem::path file) : _file(std::move(file)) {}

SqlitePrefsBackend::~SqlitePrefsBackend() {
    Close();
}

void SqlitePrefsBackend::Close() {
    if (_db) sqlite3_close_v2(_db);
    _db = nullptr;
}

bool SqlitePrefsBackend::Exec(const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(_db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    error = message ? message : sqlite3_errmsg(_db);
    sqlite3_free(message);
    return false;
}

bool SqlitePrefsBackend::OpenAndRead(PrefsMap& entries, std::string& error) {
    int rc = sqlite3_open_v2(_file.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        error = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc);
        return false;
    }
    sqlite3_busy_timeout(_db, 2000);
    sqlite3_extended_result_codes(_db, 1);

    int64_t tables = 0, appId = 0;
    if (!QueryOne(_db, "SELECT count(*) FROM sqlite_schema", &tables, nullptr, error)) return false;
    if (!QueryOne(_db, "PRAGMA application_id", &appId, nullptr, error)) return false;
    if ((appId != 0 && appId != kApplicationId) || (appId == 0 && tables != 0)) {
        error = "not a prefs store";
        return false;
    }
    if (!Exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL", error)) return false;
    if (appId == 0 || tables == 0) {
        // One transaction, so a kill while the file is being made leaves it empty, not half made.
        std::string sql =
            "BEGIN IMMEDIATE; PRAGMA application_id = " + std::to_string(kApplicationId) +
            "; PRAGMA user_version = 1;"
            "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
            "value); COMMIT";
        if (!Exec(sql.c_str(), error)) return false;
    }

    std::string check;
    if (!QueryOne(_db, "PRAGMA quick_check", nullptr, &check, error)) return false;
    if (check != "ok") {
        error = "integrity check: " + check;
        return false;
    }

    Statement select(_db, "SELECT key, kind, value FROM prefs");
    if (!select.Ok()) {
        error = sqlite3_errmsg(_db);
        return false;
    }
    while ((rc = sqlite3_step(select.Get())) == SQLITE_ROW) {
        sqlite3_stmt* s = select.Get();
        const unsigned char* key = sqlite3_column_text(s, 0);
        int kind = sqlite3_column_int(s, 1);
        int type = sqlite3_column_type(s, 2);
        if (!key) {
            error = "an entry without a key";
            return false;
        }
        std::string k(reinterpret_cast<const char*>(key), size_t(sqlite3_column_bytes(s, 0)));
        if (kind == kInt && type == SQLITE_INTEGER) {
            int64_t v = sqlite3_column_int64(s, 2);
            if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
                error = "entry '" + k + "' is out of range";
                return false;
            }
            entries[k] = int32_t(v);
        } else if (kind == kFloat && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
            entries[k] = float(sqlite3_column_double(s, 2));
        } else if (kind == kString && type == SQLITE_TEXT) {
            const unsigned char* text = sqlite3_column_text(s, 2);
            entries[k] = std::string(reinterpret_cast<const char*>(text), size_t(sqlite3_column_bytes(s, 2)));
        } else {
            error = "entry '" + k + "' has a value of an unknown kind";
            return false;
        }
    }
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(_db);
        return false;
    }
    return true;
}

std::string SqlitePrefsBackend::SetAside() {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path damaged = _file;
    damaged += ".damaged";
    fs::rename(_file, damaged, ec);
    if (ec && fs::exists(_file)) return "it could not be set aside (" + ec.message() + ")";
    // A stale journal must not be replayed into the new file; it stays beside the damaged one.
    fs::path wal = _file, walAside = _file, shm = _file;
    wal += "-wal";
    walAside += ".damaged-wal";
    shm += "-shm";
    std::error_code ignored;
    if (fs::exists(wal, ignored)) fs::rename(wal, walAside, ignored);
    fs::remove(shm, ignored);
    return "it is set aside as '" + damaged.string() + "'";
}

PrefsMap SqlitePrefsBackend::Load() {
    Close();
    PrefsMap entries;
    std::string error;
    if (OpenAndRead(entries, error)) return entries;
    Close();
    std::string aside = SetAside();
    Log::Error("Prefs store '" + _file.string() + "' is damaged (" + error + "); " + aside +
               " and the game starts with empty prefs");
    entries.clear();
    std::string again;
    if (!OpenAndRead(entries, again)) {
        Close();
        entries.clear();
        _storeFailing = true;
        Log::Error("Prefs store '" + _file.string() + "' cannot be created (" + again +
                   "); prefs are kept in memory only");
    }
    return entries;
}

bool SqlitePrefsBackend::Store(const PrefsMap& entries) {
    std::string error;
    bool ok = _db != nullptr;
    if (!ok) error = "the store is not open";
    if (ok) ok = Exec("BEGIN IMMEDIATE", error);
    if (ok) ok = Exec("DELETE FROM prefs", error);
    if (ok) {
        Statement insert(_db, "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)");
        ok = insert.Ok();
        if (!ok) error = sqlite3_errmsg(_db);
        for (auto it = entries.begin(); ok && it != entries.end(); ++it) {
            sqlite3_stmt* s = insert.Get();
            sqlite3_reset(s);
            sqlite3_bind_text(s, 1, it->first.data(), int(it->first.size()), SQLITE_TRANSIENT);
            if (auto* i = std::get_if<int32_t>(&it->second)) {
                sqlite3_bind_int(s, 2, kInt);
                sqlite3_bind_int(s, 3, *i);
            } else if (auto* f = std::get_if<float>(&it->second)) {
                sqlite3_bind_int(s, 2, kFloat);
                sqlite3_bind_double(s, 3, double(*f));
            } else {
                const std::string& text = std::get<std::string>(it->second);
                sqlite3_bind_int(s, 2, kString);
                sqlite3_bind_text(s, 3, text.data(), int(text.size()), SQLITE_TRANSIENT);
            }
            if (sqlite3_step(s) != SQLITE_DONE) {
                ok = false;
                error = sqlite3_errmsg(_db);
            }
        }
    }
    if (ok) ok = Exec("COMMIT", error);
    if (!ok) {
        if (_db && !sqlite3_get_autocommit(_db)) {
            std::string ignored;
            Exec("ROLLBACK", ignored);
        }
        if (!_storeFailing)
            Log::Error("Prefs store '" + _file.string() + "' could not be saved (" + error +
                       "); the changes stay in memory");
        _storeFailing = true;
        return false;
    }
    _storeFailing = false;
    return true;
}

} // namespace Platform::Storage
