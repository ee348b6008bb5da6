#include "ServerStore.h"

#include <sqlite3.h>

#include <cstdio>

#include "ServerCrypto.h"

namespace {

constexpr const char* kSchema = R"sql(
PRAGMA journal_mode = WAL;
PRAGMA foreign_keys = ON;
CREATE TABLE IF NOT EXISTS accounts (
  id INTEGER PRIMARY KEY,
  email TEXT NOT NULL UNIQUE COLLATE NOCASE,
  password_hash TEXT NOT NULL,
  referral_code TEXT NOT NULL UNIQUE,
  referred_by TEXT NOT NULL DEFAULT '',
  blocked INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL DEFAULT (strftime('%s','now'))
);
CREATE TABLE IF NOT EXISTS daily_credits (
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  type TEXT NOT NULL,
  day INTEGER NOT NULL,
  signature TEXT NOT NULL,
  PRIMARY KEY (account_id, type, day)
);
CREATE TABLE IF NOT EXISTS ledger (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  amount INTEGER NOT NULL,
  type TEXT NOT NULL,
  signature TEXT NOT NULL UNIQUE,
  timestamp_ms INTEGER NOT NULL,
  created_at INTEGER NOT NULL DEFAULT (strftime('%s','now'))
);
CREATE TRIGGER IF NOT EXISTS ledger_no_update BEFORE UPDATE ON ledger
  BEGIN SELECT RAISE(ABORT, 'the ledger is append-only'); END;
CREATE TRIGGER IF NOT EXISTS ledger_no_delete BEFORE DELETE ON ledger
  BEGIN SELECT RAISE(ABORT, 'the ledger is append-only'); END;
)sql";

// One prepared statement, finalised on every path.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return stmt_ != nullptr; }
    Statement& Bind(int index, std::string_view text) {
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int index, std::int64_t value) {
        sqlite3_bind_int64(stmt_, index, value);
        return *this;
    }
    int Step() { return ok() ? sqlite3_step(stmt_) : SQLITE_ERROR; }
    std::int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
    std::string Text(int column) const {
        const auto* text = sqlite3_column_text(stmt_, column);
        return text ? reinterpret_cast<const char*>(text) : "";
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

constexpr const char* kAccountColumns = "SELECT id, email, password_hash, referral_code, blocked FROM accounts ";

std::optional<Account> ReadAccount(Statement& statement) {
    if (statement.Step() != SQLITE_ROW) return std::nullopt;
    return Account{statement.Int(0), statement.Text(1), statement.Text(2), statement.Text(3), statement.Int(4) != 0};
}

} // namespace

std::unique_ptr<ServerStore> ServerStore::Open(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open %s: %s\n", file.c_str(), db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 5000);
    std::unique_ptr<ServerStore> store(new ServerStore(db));
    if (!store->CreateSchema()) return nullptr;
    return store;
}

ServerStore::~ServerStore() { sqlite3_close(db_); }

bool ServerStore::CreateSchema() {
    char* error = nullptr;
    if (sqlite3_exec(db_, kSchema, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "cannot create the tables: %s\n", error ? error : "unknown error");
        sqlite3_free(error);
        return false;
    }
    return true;
}

std::optional<Account> ServerStore::CreateAccount(std::string_view email, std::string_view passwordHash,
                                                  std::string_view referredBy) {
    std::lock_guard lock(mutex_);
    Statement insert(db_,
                     "INSERT INTO accounts (email, password_hash, referral_code, referred_by) VALUES (?, ?, ?, ?)");
    const std::string code = ServerCrypto::RandomHex(4);
    insert.Bind(1, email).Bind(2, passwordHash).Bind(3, code).Bind(4, referredBy);
    if (code.empty() || insert.Step() != SQLITE_DONE) return std::nullopt;
    return Account{sqlite3_last_insert_rowid(db_), std::string(email), std::string(passwordHash), code, false};
}

std::optional<Account> ServerStore::FindByEmail(std::string_view email) {
    std::lock_guard lock(mutex_);
    Statement select(db_, (std::string(kAccountColumns) + "WHERE email = ?").c_str());
    select.Bind(1, email);
    return ReadAccount(select);
}

std::optional<Account> ServerStore::FindById(std::int64_t id) {
    std::lock_guard lock(mutex_);
    Statement select(db_, (std::string(kAccountColumns) + "WHERE id = ?").c_str());
    select.Bind(1, id);
    return ReadAccount(select);
}

bool ServerStore::ReferralCodeExists(std::string_view code) {
    std::lock_guard lock(mutex_);
    Statement select(db_, "SELECT 1 FROM accounts WHERE referral_code = ?");
    select.Bind(1, code);
    return select.Step() == SQLITE_ROW;
}

bool ServerStore::SetBlocked(std::string_view email, bool blocked) {
    std::lock_guard lock(mutex_);
    Statement update(db_, "UPDATE accounts SET blocked = ? WHERE email = ?");
    update.Bind(1, std::int64_t{blocked ? 1 : 0}).Bind(2, email);
    return update.Step() == SQLITE_DONE && sqlite3_changes(db_) == 1;
}

CreditResult ServerStore::Credit(std::int64_t accountId, std::int32_t amount, std::string_view type,
                                 std::string_view signature, std::int64_t timestampMs) {
    std::lock_guard lock(mutex_);
    // One statement: the signature's uniqueness decides, so two copies racing in
    // on two threads still add one row.
    Statement insert(db_,
                     "INSERT INTO ledger (account_id, amount, type, signature, timestamp_ms) VALUES (?, ?, ?, ?, ?) "
                     "ON CONFLICT(signature) DO NOTHING");
    insert.Bind(1, accountId).Bind(2, std::int64_t{amount}).Bind(3, type).Bind(4, signature).Bind(5, timestampMs);
    if (insert.Step() != SQLITE_DONE) return CreditResult::Failed;
    return sqlite3_changes(db_) == 1 ? CreditResult::Credited : CreditResult::Repeat;
}

CreditResult ServerStore::CreditOncePerDay(std::int64_t accountId, std::int32_t amount, std::string_view type,
                                           std::string_view signature, std::int64_t timestampMs, int day) {
    std::lock_guard lock(mutex_);
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return CreditResult::Failed;
    auto finish = [this](CreditResult result) {
        sqlite3_exec(db_, result == CreditResult::Credited ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
        return result;
    };
    Statement seen(db_, "SELECT 1 FROM ledger WHERE signature = ?");
    seen.Bind(1, signature);
    if (seen.Step() == SQLITE_ROW) return finish(CreditResult::Repeat);
    Statement claim(db_, "INSERT INTO daily_credits (account_id, type, day, signature) VALUES (?, ?, ?, ?) "
                         "ON CONFLICT DO NOTHING");
    claim.Bind(1, accountId).Bind(2, type).Bind(3, std::int64_t{day}).Bind(4, signature);
    if (claim.Step() != SQLITE_DONE) return finish(CreditResult::Failed);
    if (sqlite3_changes(db_) != 1) return finish(CreditResult::Refused);
    Statement insert(db_, "INSERT INTO ledger (account_id, amount, type, signature, timestamp_ms) VALUES (?, ?, ?, ?, ?)");
    insert.Bind(1, accountId).Bind(2, std::int64_t{amount}).Bind(3, type).Bind(4, signature).Bind(5, timestampMs);
    return finish(insert.Step() == SQLITE_DONE ? CreditResult::Credited : CreditResult::Failed);
}

std::int64_t ServerStore::Total(std::int64_t accountId) {
    std::lock_guard lock(mutex_);
    Statement sum(db_, "SELECT COALESCE(SUM(amount), 0) FROM ledger WHERE account_id = ?");
    sum.Bind(1, accountId);
    return sum.Step() == SQLITE_ROW ? sum.Int(0) : 0;
}
