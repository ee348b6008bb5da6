/*
 * Wraps one SQLite prepared statement: bind the parameters, step with Next(), read columns while
 * it stands on a row, then Reset(). A failed prepare throws nothing and leaves the statement null,
 * which Prepared() reports. Bound text and blobs are copied by SQLite, and Text() and Blob()
 * return copies, so their results outlast the row.
 */
#include "platform/sqlite/SqliteStatement.h"

#include <sqlite3.h>

#include "platform/sqlite/SqliteDatabase.h"

namespace platform {

SqliteStatement::SqliteStatement(SqliteDatabase& db, const char* sql) {
    // PERSISTENT tells SQLite that the statement will be kept and reused many times.
    if (sqlite3_prepare_v3(db.Handle(), sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(stmt_); }

bool SqliteStatement::Bind(int index, std::int64_t value) {
    return sqlite3_bind_int64(stmt_, index, value) == SQLITE_OK;
}

bool SqliteStatement::Bind(int index, double value) { return sqlite3_bind_double(stmt_, index, value) == SQLITE_OK; }

bool SqliteStatement::Bind(int index, std::string_view text) {
    // The size is passed along, so the view needs no terminating zero; TRANSIENT makes SQLite copy
    // the text before the call returns.
    return sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) == SQLITE_OK;
}

bool SqliteStatement::BindBlob(int index, std::span<const std::uint8_t> blob) {
    // A zero-length blob must still be a blob, not NULL.
    static const std::uint8_t empty = 0;
    const void* data = blob.empty() ? &empty : blob.data();
    return sqlite3_bind_blob64(stmt_, index, data, blob.size(), SQLITE_TRANSIENT) == SQLITE_OK;
}

SqliteStatement::Step SqliteStatement::Next() {
    switch (sqlite3_step(stmt_)) {
        case SQLITE_ROW: return Step::Row;
        case SQLITE_DONE: return Step::Done;
        // This includes a lock that outlasted the busy timeout; the connection's LastError() has
        // the details.
        default: return Step::Error;
    }
}

void SqliteStatement::Reset() {
    sqlite3_reset(stmt_);
    // sqlite3_reset alone keeps the old bindings. Once cleared, a parameter is NULL until it is
    // bound again.
    sqlite3_clear_bindings(stmt_);
}

bool SqliteStatement::IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

std::int64_t SqliteStatement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }

double SqliteStatement::Real(int column) const { return sqlite3_column_double(stmt_, column); }

std::string SqliteStatement::Text(int column) const {
    // The text is fetched before the size because fetching may convert the value, and the size
    // must be that of the converted text.
    const unsigned char* text = sqlite3_column_text(stmt_, column);
    const int size = sqlite3_column_bytes(stmt_, column);
    return text != nullptr ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size)) : "";
}

// A NULL and a zero-length blob both come back empty; IsNull() tells them apart.
std::string SqliteStatement::Blob(int column) const {
    const void* data = sqlite3_column_blob(stmt_, column);
    const int size = sqlite3_column_bytes(stmt_, column);
    return data != nullptr ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(size)) : "";
}

} // namespace platform
