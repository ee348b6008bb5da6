#pragma once
// A thin owner of one SQLite connection, shared by the preferences and the
// protected storage. SQL text is always fixed in our code; anything that
// comes from outside goes through SqliteStatement's bound parameters.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/Result.h"

struct sqlite3;

namespace platform {

class SqliteDatabase {
public:
    // Opens (creating if missing) the file, waits up to busyTimeoutMs for
    // another connection's lock, and checks that the file really is a
    // database. The error names the file.
    static engine::Result<std::unique_ptr<SqliteDatabase>> Open(const std::filesystem::path& file,
                                                                int busyTimeoutMs = 2000);

    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Runs fixed SQL (no parameters). On failure fills error (if given).
    bool Exec(const char* sql, std::string* error = nullptr);

    // "ok", or the first problem PRAGMA quick_check reports.
    std::string QuickCheck();

    std::string LastError() const;
    const std::filesystem::path& File() const { return file_; }
    sqlite3* Handle() const { return db_; }

private:
    SqliteDatabase(sqlite3* db, std::filesystem::path file) : db_(db), file_(std::move(file)) {}

    sqlite3* db_;
    std::filesystem::path file_;
};

} // namespace platform
