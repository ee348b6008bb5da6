#pragma once
// One prepared statement with bound parameters (indices from 1, as SQLite
// counts them). Reset() makes it ready for the next use with new bindings.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace platform {

class SqliteDatabase;

class SqliteStatement {
public:
    enum class Step { Row, Done, Error };

    SqliteStatement(SqliteDatabase& db, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool Prepared() const { return stmt_ != nullptr; }

    bool Bind(int index, std::int64_t value);
    bool Bind(int index, double value);
    bool Bind(int index, std::string_view text);
    bool BindBlob(int index, std::span<const std::uint8_t> blob);

    Step Next();
    // Clears bindings too, and releases the read lock a row left held.
    void Reset();

    bool IsNull(int column) const;
    std::int64_t Int(int column) const;
    double Real(int column) const;
    std::string Text(int column) const;
    std::string Blob(int column) const;

private:
    sqlite3_stmt* stmt_ = nullptr;
};

} // namespace platform
