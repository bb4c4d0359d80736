#pragma once
// An SQLite VFS over the default one that fails the way a sick device does: a full disk (writes
// and shared-memory growth fail), a lock held by another process, or a read-only directory (no new
// file can be made). Registered under kName; the fault is switched per test.

#include <sqlite3.h>

#include <cstring>
#include <new>

namespace Platform::Testing {

enum class Fault { None, DiskFull, Locked, ReadOnlyDirectory };

class FaultVfs {
public:
    static constexpr const char* kName = "ketch-fault";

    static void Install() {
        static bool installed = [] {
            sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
            Vfs() = *real;
            Vfs().zName = kName;
            Vfs().pAppData = real;
            Vfs().szOsFile = int(sizeof(File)) + real->szOsFile;
            Vfs().xOpen = Open;
            return sqlite3_vfs_register(&Vfs(), 0) == SQLITE_OK;
        }();
        (void)installed;
    }
    static void Set(Fault fault) { Current() = fault; }

private:
    struct File {
        sqlite3_file Base;
        sqlite3_file* Real;
    };

    static sqlite3_vfs& Vfs() {
        static sqlite3_vfs vfs;
        return vfs;
    }
    static Fault& Current() {
        static Fault fault = Fault::None;
        return fault;
    }
    static sqlite3_vfs* Real() { return static_cast<sqlite3_vfs*>(Vfs().pAppData); }
    static sqlite3_file* R(sqlite3_file* f) { return reinterpret_cast<File*>(f)->Real; }

    static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        File* f = reinterpret_cast<File*>(file);
        f->Base.pMethods = nullptr;
        f->Real = reinterpret_cast<sqlite3_file*>(f + 1);
        if (Current() == Fault::ReadOnlyDirectory && (flags & SQLITE_OPEN_CREATE) && name) {
            int exists = 0;
            Real()->xAccess(Real(), name, SQLITE_ACCESS_EXISTS, &exists);
            if (!exists) return SQLITE_CANTOPEN;
        }
        int rc = Real()->xOpen(Real(), name, f->Real, flags, outFlags);
        if (rc == SQLITE_OK && f->Real->pMethods) f->Base.pMethods = &Methods();
        return rc;
    }

    static const sqlite3_io_methods& Methods() {
        static const sqlite3_io_methods methods = [] {
            sqlite3_io_methods m;
            std::memset(&m, 0, sizeof(m));
            m.iVersion = 3;
            m.xClose = [](sqlite3_file* f) { return R(f)->pMethods->xClose(R(f)); };
            m.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
                return R(f)->pMethods->xRead(R(f), b, n, o);
            };
            m.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
                if (Current() == Fault::DiskFull) return SQLITE_FULL;
                return R(f)->pMethods->xWrite(R(f), b, n, o);
            };
            m.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
                if (Current() == Fault::DiskFull) return SQLITE_FULL;
                return R(f)->pMethods->xTruncate(R(f), size);
            };
            m.xSync = [](sqlite3_file* f, int flags) { return R(f)->pMethods->xSync(R(f), flags); };
            m.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) {
                return R(f)->pMethods->xFileSize(R(f), s);
            };
            m.xLock = [](sqlite3_file* f, int level) {
                if (Current() == Fault::Locked) return SQLITE_BUSY;
                return R(f)->pMethods->xLock(R(f), level);
            };
            m.xUnlock = [](sqlite3_file* f, int level) { return R(f)->pMethods->xUnlock(R(f), level); };
            m.xCheckReservedLock = [](sqlite3_file* f, int* out) {
                return R(f)->pMethods->xCheckReservedLock(R(f), out);
            };
            m.xFileControl = [](sqlite3_file* f, int op, void* arg) {
                return R(f)->pMethods->xFileControl(R(f), op, arg);
            };
            m.xSectorSize = [](sqlite3_file* f) { return R(f)->pMethods->xSectorSize(R(f)); };
            m.xDeviceCharacteristics = [](sqlite3_file* f) {
                return R(f)->pMethods->xDeviceCharacteristics(R(f));
            };
            m.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
                if (Current() == Fault::DiskFull && extend) return SQLITE_IOERR_SHMSIZE;
                return R(f)->pMethods->xShmMap(R(f), page, size, extend, out);
            };
            m.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
                if (Current() == Fault::Locked) return SQLITE_BUSY;
                return R(f)->pMethods->xShmLock(R(f), offset, n, flags);
            };
            m.xShmBarrier = [](sqlite3_file* f) { R(f)->pMethods->xShmBarrier(R(f)); };
            m.xShmUnmap = [](sqlite3_file* f, int del) { return R(f)->pMethods->xShmUnmap(R(f), del); };
            m.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
                return R(f)->pMethods->xFetch(R(f), o, n, p);
            };
            m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
                return R(f)->pMethods->xUnfetch(R(f), o, p);
            };
            return m;
        }();
        return methods;
    }
};

} // namespace Platform::Testing
