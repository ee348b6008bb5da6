/*
 * Opens an SQLite connection and hands it out only after a first read of the file has worked. The
 * owner takes the handle before the rest of the setup, so a later failure in Open() closes it
 * through the destructor. Failures come back as results, false or text.
 */
#include "platform/sqlite/SqliteDatabase.h"

#include <sqlite3.h>

namespace platform {

engine::Result<std::unique_ptr<SqliteDatabase>> SqliteDatabase::Open(const std::filesystem::path& file,
                                                                     int busyTimeoutMs) {
    sqlite3* handle = nullptr;
    // NOFOLLOW: the file name is ours, a symbolic link in its place is not.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;
    // NOMUTEX leaves out SQLite's lock on the connection, so two threads must not use it at the
    // same time.
    const int rc = sqlite3_open_v2(file.c_str(), &handle, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still gives a handle, which holds the detailed message and must be
        // closed. It is null only when SQLite could not allocate it, and closing null does
        // nothing.
        std::string reason = handle != nullptr ? sqlite3_errmsg(handle) : sqlite3_errstr(rc);
        sqlite3_close(handle);
        return engine::Error{"cannot open " + file.string() + ": " + reason};
    }
    std::unique_ptr<SqliteDatabase> db(new SqliteDatabase(handle, file));
    sqlite3_extended_result_codes(handle, 1);
    sqlite3_busy_timeout(handle, busyTimeoutMs);
    // Opening is lazy; reading the schema is the first real look at the file.
    std::string error;
    if (!db->Exec("SELECT count(*) FROM sqlite_schema", &error)) {
        return engine::Error{"cannot read " + file.string() + ": " + error};
    }
    return db;
}

// close_v2 accepts statements that are not finalized yet; the connection then lingers until the
// last one is.
SqliteDatabase::~SqliteDatabase() { sqlite3_close_v2(db_); }

bool SqliteDatabase::Exec(const char* sql, std::string* error) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
    if (rc == SQLITE_OK) return true;
    if (error != nullptr) *error = message != nullptr ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    return false;
}

// The argument 1 ends the check at the first problem. If the check itself cannot run, the result
// is SQLite's error text, so a caller only has to compare with "ok".
std::string SqliteDatabase::QuickCheck() {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check(1)", -1, &stmt, nullptr) != SQLITE_OK) {
        return sqlite3_errmsg(db_);
    }
    std::string verdict;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        verdict = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    } else {
        verdict = sqlite3_errmsg(db_);
    }
    sqlite3_finalize(stmt);
    return verdict;
}

std::string SqliteDatabase::LastError() const { return sqlite3_errmsg(db_); }

} // namespace platform
