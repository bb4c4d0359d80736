# Web build: SQLite compiled into the third-party cache.
ketch_web_interface(SQLite::SQLite3 INCLUDES ${KETCH_WEB_SYSROOT}/include LIBS ${KETCH_WEB_SYSROOT}/lib/libsqlite3.a)
set(SQLite3_FOUND TRUE)
