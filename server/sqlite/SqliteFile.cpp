/*
 * Owns one SQLite connection: Open creates it and runs the schema, moves pass it on, and the last
 * holder closes it.
 */
#include "sqlite/SqliteFile.h"

#include <cstdio>

std::optional<SqliteFile> SqliteFile::Open(const std::filesystem::path& file, const char* schema) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open can still leave a handle; it holds the message, so it is closed after
        // printing.
        std::fprintf(stderr, "cannot open %s: %s\n", file.c_str(), db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return std::nullopt;
    }
    // Set before the schema runs, so that step too waits up to 5 seconds for a lock held
    // elsewhere.
    sqlite3_busy_timeout(db, 5000);
    char* error = nullptr;
    if (sqlite3_exec(db, schema, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "cannot create the tables of %s: %s\n", file.c_str(), error ? error : "unknown error");
        sqlite3_free(error);
        sqlite3_close(db);
        return std::nullopt;
    }
    return SqliteFile(db);
}

SqliteFile& SqliteFile::operator=(SqliteFile&& other) noexcept {
    if (this != &other) {
        // A moved-from file holds null, which sqlite3_close accepts.
        sqlite3_close(db_);
        db_ = std::exchange(other.db_, nullptr);
    }
    return *this;
}

// Statements on the handle must be finalized before this, or sqlite3_close refuses to close it.
SqliteFile::~SqliteFile() { sqlite3_close(db_); }
