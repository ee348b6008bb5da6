/*
 * Keeps accounts and an append-only coin ledger in SQLite, where a balance is the sum of an
 * account's lines and is stored nowhere. Public methods take the mutex once and then run their
 * statements on the one shared connection; the inner helpers expect it to be held already, since
 * it cannot be locked twice by one thread. Credit and Register open an IMMEDIATE transaction, and
 * both reach the ledger through CheckAndInsert, so a referral reward passes the same checks as any
 * other credit. Open prepares the tables before it hands the store out.
 */
#include "storage/SqliteStore.h"

#include <sqlite3.h>

#include <cstdio>

#include "ServerCrypto.h"

namespace {

// Runs on every open, so each CREATE has IF NOT EXISTS; foreign_keys has to be set again because
// SQLite keeps it per connection. The triggers abort any UPDATE or DELETE of a ledger line, so a
// correction has to be a new line with the opposite amount.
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
CREATE TABLE IF NOT EXISTS ledger (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  amount INTEGER NOT NULL,
  type TEXT NOT NULL,
  signature TEXT NOT NULL UNIQUE,
  timestamp_ms INTEGER NOT NULL,
  created_at INTEGER NOT NULL DEFAULT (strftime('%s','now')),
  report_id TEXT,
  once_key TEXT
);
CREATE INDEX IF NOT EXISTS ledger_account ON ledger(account_id);
CREATE TRIGGER IF NOT EXISTS ledger_no_update BEFORE UPDATE ON ledger
  BEGIN SELECT RAISE(ABORT, 'the ledger is append-only'); END;
CREATE TRIGGER IF NOT EXISTS ledger_no_delete BEFORE DELETE ON ledger
  BEGIN SELECT RAISE(ABORT, 'the ledger is append-only'); END;
)sql";

// Files made before reports carried ids gain the columns; NULL for old lines.
constexpr const char* kReportIdColumns[] = {"ALTER TABLE ledger ADD COLUMN report_id TEXT",
                                            "ALTER TABLE ledger ADD COLUMN once_key TEXT"};
// Kept apart from kSchema because an old file has these columns only after the ALTER statements
// have run. The keys are unique per account: two accounts may use the same report_id.
constexpr const char* kReportIdIndexes = R"sql(
CREATE UNIQUE INDEX IF NOT EXISTS ledger_report ON ledger(account_id, report_id);
CREATE UNIQUE INDEX IF NOT EXISTS ledger_once ON ledger(account_id, once_key);
)sql";

// One prepared statement, finalised on every path.
class Statement {
public:
    // A failed prepare leaves stmt_ null, which Step turns into SQLITE_ERROR, so callers find out
    // at their first step and need no check here.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return stmt_ != nullptr; }
    Statement& Bind(int index, std::string_view text) {
        // SQLITE_TRANSIENT makes SQLite copy the text at once, so the view's buffer may be gone by
        // the time of the step. Parameters count from 1, while the columns read below count from
        // 0.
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

// ReadAccount and ReadAccountOrNone read these columns by position, so the order has to match
// both.
constexpr const char* kAccountColumns = "SELECT id, email, password_hash, referral_code, blocked FROM accounts ";

// Each call takes one step, so repeated calls walk through the rows. No row and a failed step both
// give nullopt; where the difference matters, ReadAccountOrNone is used.
std::optional<Account> ReadAccount(Statement& statement) {
    if (statement.Step() != SQLITE_ROW) return std::nullopt;
    return Account{statement.Int(0), statement.Text(1), statement.Text(2), statement.Text(3), statement.Int(4) != 0};
}

// The account on the statement's row, or none when there is no row; false
// when the storage failed.
bool ReadAccountOrNone(Statement& statement, std::optional<Account>& account) {
    const int step = statement.Step();
    if (step == SQLITE_ROW)
        account =
            Account{statement.Int(0), statement.Text(1), statement.Text(2), statement.Text(3), statement.Int(4) != 0};
    return step == SQLITE_ROW || step == SQLITE_DONE;
}

} // namespace

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open %s: %s\n", file.c_str(), db ? sqlite3_errmsg(db) : "out of memory");
        // SQLite usually gives a handle even when opening fails. It carries the error message
        // printed above and still has to be closed.
        sqlite3_close(db);
        return nullptr;
    }
    // Another process may hold the write lock; SQLite then retries for up to 5 seconds before a
    // statement fails as busy.
    sqlite3_busy_timeout(db, 5000);
    std::unique_ptr<SqliteStore> store(new SqliteStore(db));
    // From here the store owns the connection, so a failed schema closes it through the
    // destructor.
    if (!store->CreateSchema()) return nullptr;
    return store;
}

SqliteStore::~SqliteStore() { sqlite3_close(db_); }

bool SqliteStore::Execute(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "database: %s\n", error ? error : "unknown error");
        sqlite3_free(error);
        return false;
    }
    return true;
}

// The order matters: tables first, then the columns old files lack, then the indexes on those
// columns, and last the payouts, which refer to accounts and extend the ledger.
bool SqliteStore::CreateSchema() {
    if (!Execute(kSchema)) return false;
    for (const char* column : kReportIdColumns) {
        // Fails harmlessly where the column is there already.
        sqlite3_exec(db_, column, nullptr, nullptr, nullptr);
    }
    return Execute(kReportIdIndexes) && CreatePayoutSchema();
}

// The account and the friend's reward are one transaction: either both are kept or neither is. The
// code is drawn before the lock, and an empty one ends the registration before anything is
// written.
RegisterOutcome SqliteStore::Register(const Registration& registration) {
    const std::string code = ServerCrypto::RandomHex(4);
    if (code.empty()) return {};
    std::lock_guard lock(mutex_);
    // IMMEDIATE: the friend's row is read under the write lock, so no block
    // or other credit slips in between the check and the reward line.
    if (!Execute("BEGIN IMMEDIATE")) return {};
    const RegisterOutcome outcome = InsertAccount(registration, code);
    if (outcome.result == RegisterResult::Created && Execute("COMMIT")) return outcome;
    Execute("ROLLBACK");
    // Created at this point means that the COMMIT failed and the account was rolled back, so the
    // default outcome is returned in place of an account that does not exist.
    if (outcome.result == RegisterResult::Created) return {};
    return {outcome.result, std::nullopt, ReferralOutcome::Failed};
}

RegisterOutcome SqliteStore::InsertAccount(const Registration& registration, const std::string& code) {
    Statement insert(db_,
                     "INSERT INTO accounts (email, password_hash, referral_code, referred_by) VALUES (?, ?, ?, ?)");
    insert.Bind(1, registration.email).Bind(2, registration.passwordHash).Bind(3, code);
    insert.Bind(4, registration.referredBy);
    const int step = insert.Step();
    if (step != SQLITE_DONE) {
        // Another registration of this address got in first; any other refusal is the storage's.
        Statement taken(db_, "SELECT 1 FROM accounts WHERE email = ?");
        taken.Bind(1, registration.email);
        // A constraint error alone does not prove a taken email, since referral_code is unique
        // too. A clash of codes finds no row for the email and is reported as a storage failure.
        if (step == SQLITE_CONSTRAINT && taken.Step() == SQLITE_ROW)
            return {RegisterResult::EmailTaken, std::nullopt, ReferralOutcome::Failed};
        return {};
    }
    // The id column is SQLite's rowid, so this is the new account's id. It has to be read before
    // PayReferrer, whose ledger insert would replace the value.
    const Account account{sqlite3_last_insert_rowid(db_), registration.email, registration.passwordHash, code, false};
    const ReferralOutcome referral = PayReferrer(registration, account);
    // Returning anything but Created makes Register roll back, which also removes the account row
    // inserted above.
    if (referral == ReferralOutcome::Failed) return {};
    return {RegisterResult::Created, account, referral};
}

// Inside the registration's transaction, after the account's row.
ReferralOutcome SqliteStore::PayReferrer(const Registration& registration, const Account& invitee) {
    std::optional<Account> referrer;
    if (!registration.referredBy.empty()) {
        Statement select(db_, (std::string(kAccountColumns) + "WHERE referral_code = ?").c_str());
        select.Bind(1, registration.referredBy);
        // A failed look-up is no unknown code: the registration fails whole.
        if (!ReadAccountOrNone(select, referrer)) return ReferralOutcome::Failed;
    }
    // The referrer is dereferenced right below, so this check has to give a refusal whenever no
    // referrer was found.
    if (auto refused = RefusedReferral(registration, referrer, invitee)) return *refused;
    // The signature is built from the invitee's id and signatures are unique in the ledger, so one
    // invitee brings one reward at most.
    const LedgerEntry entry{referrer->id,
                            registration.reward,
                            registration.rewardType,
                            ReferralSignature(invitee.id),
                            {},
                            registration.timestampMs,
                            {}};
    switch (CheckAndInsert(entry)) {
        case CreditResult::Credited: return ReferralOutcome::Paid;
        case CreditResult::Repeat:
        case CreditResult::SignatureTaken: return ReferralOutcome::AlreadyPaid;
        default: return ReferralOutcome::Failed;
    }
}

// The email column is NOCASE, so ASCII letters match in either case, as they do for the unique
// check in InsertAccount.
std::optional<Account> SqliteStore::FindByEmail(std::string_view email) {
    std::lock_guard lock(mutex_);
    Statement select(db_, (std::string(kAccountColumns) + "WHERE email = ?").c_str());
    select.Bind(1, email);
    return ReadAccount(select);
}

std::optional<Account> SqliteStore::FindById(std::int64_t id) {
    std::lock_guard lock(mutex_);
    Statement select(db_, (std::string(kAccountColumns) + "WHERE id = ?").c_str());
    select.Bind(1, id);
    return ReadAccount(select);
}

bool SqliteStore::ReferralCodeExists(std::string_view code) {
    std::lock_guard lock(mutex_);
    Statement select(db_, "SELECT 1 FROM accounts WHERE referral_code = ?");
    select.Bind(1, code);
    return select.Step() == SQLITE_ROW;
}

// SQLite counts matched rows, not changed values: blocking an account that is already blocked
// still gives true, and an unknown email gives false.
bool SqliteStore::SetBlocked(std::string_view email, bool blocked) {
    std::lock_guard lock(mutex_);
    Statement update(db_, "UPDATE accounts SET blocked = ? WHERE email = ?");
    update.Bind(1, std::int64_t{blocked ? 1 : 0}).Bind(2, email);
    return update.Step() == SQLITE_DONE && sqlite3_changes(db_) == 1;
}

namespace {

// NULL for an empty text: the unique indexes ignore NULLs.
void BindOptional(Statement& statement, int index, std::string_view text) {
    if (text.empty()) return; // unbound parameters are NULL
    statement.Bind(index, text);
}

bool Exists(sqlite3* db, const char* sql, std::int64_t accountId, std::string_view text) {
    Statement select(db, sql);
    select.Bind(1, accountId).Bind(2, text);
    return select.Step() == SQLITE_ROW;
}

} // namespace

CreditResult SqliteStore::Credit(const LedgerEntry& entry) {
    std::lock_guard lock(mutex_);
    // IMMEDIATE: the write lock first, so no other process checks the same
    // balance between our check and our insert.
    if (!Execute("BEGIN IMMEDIATE")) return CreditResult::Failed;
    const CreditResult result = CheckAndInsert(entry);
    // Only a Credited result has written a line. Every other result, and a failed COMMIT, goes on
    // to the ROLLBACK, which also frees the write lock for the next change.
    if (result == CreditResult::Credited && Execute("COMMIT")) return result;
    Execute("ROLLBACK");
    return result == CreditResult::Credited ? CreditResult::Failed : result;
}

// Needs the mutex and an open write transaction from the caller. Repeats are looked for before the
// balance: with 100 coins, a debit of 80 leaves 20, and the same debit sent again is answered
// Repeat and not Overdrawn.
CreditResult SqliteStore::CheckAndInsert(const LedgerEntry& entry) {
    if (!entry.reportId.empty() &&
        Exists(db_, "SELECT 1 FROM ledger WHERE account_id = ? AND report_id = ?", entry.accountId, entry.reportId))
        return CreditResult::Repeat;
    // Signatures are unique over all accounts, so the owner decides: the same account has sent its
    // line again, another one is using a signature that is taken.
    Statement owner(db_, "SELECT account_id FROM ledger WHERE signature = ?");
    owner.Bind(1, entry.signature);
    if (owner.Step() == SQLITE_ROW)
        return owner.Int(0) == entry.accountId ? CreditResult::Repeat : CreditResult::SignatureTaken;
    if (!entry.onceKey.empty() &&
        Exists(db_, "SELECT 1 FROM ledger WHERE account_id = ? AND once_key = ?", entry.accountId, entry.onceKey))
        return CreditResult::OnceUsed;
    const auto total = SumLocked(entry.accountId);
    if (!total) return CreditResult::Failed;
    // Only debits are held to the balance: with 50 coins, -50 passes and leaves 0, while -51 is
    // Overdrawn. A credit is accepted whatever the total is.
    if (entry.amount < 0 && *total + entry.amount < 0) return CreditResult::Overdrawn;
    Statement insert(db_,
                     "INSERT INTO ledger (account_id, amount, type, signature, timestamp_ms, report_id, once_key) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?)");
    insert.Bind(1, entry.accountId).Bind(2, entry.amount).Bind(3, entry.type).Bind(4, entry.signature);
    insert.Bind(5, entry.timestampMs);
    BindOptional(insert, 6, entry.reportId);
    BindOptional(insert, 7, entry.onceKey);
    return insert.Step() == SQLITE_DONE ? CreditResult::Credited : CreditResult::Failed;
}

// Named for its precondition: the caller holds the mutex. An account without lines sums to 0;
// nullopt means that the query failed, which SQLite also reports when the sum overflows 64 bits.
std::optional<std::int64_t> SqliteStore::SumLocked(std::int64_t accountId) {
    Statement sum(db_, "SELECT COALESCE(SUM(amount), 0) FROM ledger WHERE account_id = ?");
    sum.Bind(1, accountId);
    if (sum.Step() != SQLITE_ROW) return std::nullopt;
    return sum.Int(0);
}

std::optional<std::int64_t> SqliteStore::Total(std::int64_t accountId) {
    std::lock_guard lock(mutex_);
    return SumLocked(accountId);
}

std::optional<Account> SqliteStore::FindByReferralCode(std::string_view code) {
    std::lock_guard lock(mutex_);
    Statement select(db_, (std::string(kAccountColumns) + "WHERE referral_code = ?").c_str());
    select.Bind(1, code);
    return ReadAccount(select);
}

// ReadAccount steps the same statement on each pass, so the loop ends after the last row, in order
// of account id.
std::vector<Account> SqliteStore::ReferredBy(std::string_view code) {
    std::lock_guard lock(mutex_);
    Statement select(db_, (std::string(kAccountColumns) + "WHERE referred_by = ? ORDER BY id").c_str());
    select.Bind(1, code);
    std::vector<Account> accounts;
    while (auto account = ReadAccount(select)) accounts.push_back(std::move(*account));
    return accounts;
}

// A reward line's signature names the invitee: "referral:" and the account id.
std::vector<ReferralReward> SqliteStore::ReferralRewards(std::int64_t accountId, int offset, int limit) {
    std::lock_guard lock(mutex_);
    // The LEFT JOIN keeps lines that match no account, so a support grant is listed with an empty
    // email. A referral line signed "referral:7" shows the email of account 7.
    Statement select(db_,
                     "SELECT l.amount, COALESCE(a.email, ''), l.type, COALESCE(l.note, '') FROM ledger l "
                     "LEFT JOIN accounts a ON l.type = 'REFERRAL' AND l.signature = 'referral:' || a.id "
                     "WHERE l.account_id = ? AND l.type IN ('REFERRAL', 'SUPPORT_GRANT') "
                     "ORDER BY l.id DESC LIMIT ? OFFSET ?");
    // Newest lines come first, so a limit of 20 with an offset of 20 gives the 21st to the 40th
    // newest.
    select.Bind(1, accountId).Bind(2, std::int64_t{limit}).Bind(3, std::int64_t{offset});
    std::vector<ReferralReward> rewards;
    while (select.Step() == SQLITE_ROW)
        rewards.push_back({select.Int(0), select.Text(1), select.Text(2), select.Text(3)});
    return rewards;
}
