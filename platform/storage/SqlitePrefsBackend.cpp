#include "platform/storage/SqlitePrefsBackend.h"

#include "platform/core/Log.h"

#include <sqlite3.h>

#include <cctype>
#include <cstring>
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

/// "file:<path>?immutable=1", the path percent-encoded where a URI needs it.
std::string ImmutableUri(const std::filesystem::path& file) {
    static const char* const hex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : file.string()) {
        if (std::isalnum(c) || std::strchr("/-_.~", c)) {
            uri += char(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri + "?immutable=1";
}

} // namespace

SqlitePrefsBackend::SqlitePrefsBackend(std::filesystem::path file, std::string vfs, int busyTimeoutMs)
    : _file(std::move(file)), _vfs(std::move(vfs)), _busyTimeoutMs(busyTimeoutMs) {}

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

SqlitePrefsBackend::Opened SqlitePrefsBackend::Failed() const {
    return IsDamage(_db ? sqlite3_extended_errcode(_db) : SQLITE_CANTOPEN) ? Opened::Damaged
                                                                           : Opened::Unavailable;
}

SqlitePrefsBackend::Opened SqlitePrefsBackend::OpenAndRead(PrefsMap& entries, std::string& error,
                                                           bool readOnly) {
    // Read-only, the file is read as it lies, without the journal's side files that cannot be made
    // on a full disk or in a read-only directory, and without waiting for locks.
    const int flags =
        readOnly ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    const std::string name = readOnly ? ImmutableUri(_file) : _file.string();
    int rc = sqlite3_open_v2(name.c_str(), &_db, flags, _vfs.empty() ? nullptr : _vfs.c_str());
    if (rc != SQLITE_OK) {
        error = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc);
        return IsDamage(rc) ? Opened::Damaged : Opened::Unavailable;
    }
    sqlite3_busy_timeout(_db, _busyTimeoutMs);
    sqlite3_extended_result_codes(_db, 1);

    int64_t tables = 0, appId = 0;
    if (!QueryOne(_db, "SELECT count(*) FROM sqlite_schema", &tables, nullptr, error)) return Failed();
    if (!QueryOne(_db, "PRAGMA application_id", &appId, nullptr, error)) return Failed();
    if ((appId != 0 && appId != kApplicationId) || (appId == 0 && tables != 0)) {
        error = "not a prefs store";
        return Opened::Damaged;
    }
    if (readOnly && tables == 0) return Opened::Ok; // nothing stored yet
    if (!readOnly && !Exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL", error)) return Failed();
    if (!readOnly && (appId == 0 || tables == 0)) {
        // One transaction, so a kill while the file is being made leaves it empty, not half made.
        std::string sql =
            "BEGIN IMMEDIATE; PRAGMA application_id = " + std::to_string(kApplicationId) +
            "; PRAGMA user_version = 1;"
            "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
            "value); COMMIT";
        if (!Exec(sql.c_str(), error)) return Failed();
    }

    std::string check;
    if (!QueryOne(_db, "PRAGMA quick_check", nullptr, &check, error)) return Failed();
    if (check != "ok") {
        error = "integrity check: " + check;
        return Opened::Damaged;
    }

    Statement select(_db, "SELECT key, kind, value FROM prefs");
    if (!select.Ok()) {
        error = sqlite3_errmsg(_db);
        // Our marks without our table: not a prefs store after all.
        return sqlite3_extended_errcode(_db) == SQLITE_ERROR ? Opened::Damaged : Failed();
    }
    while ((rc = sqlite3_step(select.Get())) == SQLITE_ROW) {
        sqlite3_stmt* s = select.Get();
        const unsigned char* key = sqlite3_column_text(s, 0);
        int kind = sqlite3_column_int(s, 1);
        int type = sqlite3_column_type(s, 2);
        if (!key) {
            error = "an entry without a key";
            return Opened::Damaged;
        }
        std::string k(reinterpret_cast<const char*>(key), size_t(sqlite3_column_bytes(s, 0)));
        if (kind == kInt && type == SQLITE_INTEGER) {
            int64_t v = sqlite3_column_int64(s, 2);
            if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
                error = "entry '" + k + "' is out of range";
                return Opened::Damaged;
            }
            entries[k] = int32_t(v);
        } else if (kind == kFloat && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
            entries[k] = float(sqlite3_column_double(s, 2));
        } else if (kind == kString && type == SQLITE_TEXT) {
            const unsigned char* text = sqlite3_column_text(s, 2);
            entries[k] = std::string(reinterpret_cast<const char*>(text), size_t(sqlite3_column_bytes(s, 2)));
        } else {
            error = "entry '" + k + "' has a value of an unknown kind";
            return Opened::Damaged;
        }
    }
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(_db);
        return Failed();
    }
    return Opened::Ok;
}

bool SqlitePrefsBackend::IsDamage(int code) {
    // Only a file that is not, or no longer, a database is damage. A full disk, an I/O error, a
    // lock held elsewhere or a read-only directory say nothing about the file itself.
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

std::filesystem::path SqlitePrefsBackend::SetAside(std::string& error) {
    namespace fs = std::filesystem;
    // A fresh name every time: an earlier copy is never replaced.
    for (int n = 1; n < 1000; ++n) {
        fs::path aside = _file;
        aside += n == 1 ? ".damaged" : ".damaged." + std::to_string(n);
        fs::path walAside = aside;
        walAside += "-wal";
        std::error_code ec;
        if (fs::exists(aside, ec) || fs::exists(walAside, ec)) continue;
        // A hard link fails rather than replace a file that appeared meanwhile.
        fs::create_hard_link(_file, aside, ec);
        if (ec == std::errc::file_exists) continue;
        if (ec)
            fs::rename(_file, aside, ec);
        else
            fs::remove(_file, ec);
        if (ec) {
            error = ec.message();
            return {};
        }
        // A stale journal must not be replayed into the new file; it stays beside the damaged one.
        fs::path wal = _file, shm = _file;
        wal += "-wal";
        shm += "-shm";
        std::error_code ignored;
        if (fs::exists(wal, ignored)) fs::rename(wal, walAside, ignored);
        fs::remove(shm, ignored);
        return aside;
    }
    error = "too many damaged copies beside it";
    return {};
}

PrefsMap SqlitePrefsBackend::Load() {
    namespace fs = std::filesystem;
    Close();
    _readStored = false;
    PrefsMap entries;
    std::string error;
    const Opened opened = OpenAndRead(entries, error, false);
    if (opened == Opened::Ok) {
        _readStored = true;
        return entries;
    }
    Close();
    entries.clear();
    if (opened == Opened::Damaged) {
        std::string why;
        fs::path aside = SetAside(why);
        if (!aside.empty()) {
            Log::Error("Prefs store '" + _file.string() + "' is damaged (" + error +
                       "); it is set aside as '" + aside.string() + "' and the game starts with empty prefs");
            std::string again;
            if (OpenAndRead(entries, again, false) == Opened::Ok) {
                _readStored = true;
                return entries;
            }
            Close();
            entries.clear();
            // Nothing of the player's is in the way any more, so later saves may make the file.
            _readStored = true;
            _storeFailing = true;
            Log::Error("Prefs store '" + _file.string() + "' cannot be created (" + again +
                       "); the game plays from memory and tries to save again later");
            return entries;
        }
        _storeFailing = true;
        Log::Error("Prefs store '" + _file.string() + "' is damaged (" + error +
                   ") and could not be set aside (" + why +
                   "); it is left as it is and the game plays from memory");
        return entries;
    }
    // Not damage: the file stays as it is. Read what it holds if it can be read at all, so this
    // run starts from the player's progress and a later save keeps it.
    std::error_code ec;
    const bool exists = fs::exists(_file, ec);
    std::string readError;
    if (!exists) {
        _readStored = true;
    } else if (OpenAndRead(entries, readError, true) == Opened::Ok) {
        // Changes still in the journal were not read; saving over them would lose them.
        fs::path wal = _file;
        wal += "-wal";
        _readStored = fs::file_size(wal, ec) == 0 || ec;
    } else {
        entries.clear();
    }
    Close();
    _storeFailing = true;
    Log::Error("Prefs store '" + _file.string() + "' cannot be opened for saving (" + error +
               (_readStored ? "); the game plays from memory and tries to save again later"
                            : "); its saved prefs could not be read either, so they are left as they are "
                              "and the game plays from memory"));
    return entries;
}

bool SqlitePrefsBackend::Reopen(std::string& error) {
    if (_db) return true;
    if (!_readStored) {
        error = "its saved prefs were never read, and writing now would replace them";
        return false;
    }
    PrefsMap ignored;
    if (OpenAndRead(ignored, error, false) == Opened::Ok) return true;
    Close();
    return false;
}

bool SqlitePrefsBackend::Store(const PrefsMap& entries) {
    std::string error;
    bool ok = Reopen(error);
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
