/*
 * Opens or creates a SQLite file and runs the caller's schema on it; the caller owns the returned
 * handle and must close it.
 */
#include "gamebackend/SqlStatement.h"

#include <cstdio>

sqlite3* OpenSqliteFile(const std::string& file, const char* schema) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open %s: %s\n", file.c_str(), db ? sqlite3_errmsg(db) : "out of memory");
        // A failed open can still leave a handle to release; closing null does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 5000);
    char* error = nullptr;
    // This runs on every open, so the schema must tolerate tables that already exist.
    if (sqlite3_exec(db, schema, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "cannot create the tables of %s: %s\n", file.c_str(), error ? error : "unknown error");
        sqlite3_free(error);
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}
