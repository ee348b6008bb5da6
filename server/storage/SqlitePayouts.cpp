// The withdrawals and payouts of the SQLite storage: the payouts table beside
// the ledger, so a debit and its payout commit together or not at all.
#include <sqlite3.h>

#include "ServerCrypto.h"
#include "gamebackend/SqlStatement.h"
#include "storage/SqliteStore.h"

namespace {

// The unique request_key lets a withdrawal request be recorded once, and the coins check keeps an
// empty payout out. A new row starts as 'pending' with an empty exchange_id; SetExchangeId and
// SettlePayout look for exactly these two values before they write.
constexpr const char* kPayoutSchema = R"sql(
CREATE TABLE IF NOT EXISTS payouts (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  request_key TEXT NOT NULL UNIQUE,
  address TEXT NOT NULL,
  symbol TEXT NOT NULL,
  market TEXT NOT NULL,
  coins INTEGER NOT NULL CHECK (coins > 0),
  rate REAL NOT NULL,
  status TEXT NOT NULL DEFAULT 'pending',
  exchange_id TEXT NOT NULL DEFAULT '',
  created_at INTEGER NOT NULL DEFAULT (strftime('%s','now'))
);
CREATE INDEX IF NOT EXISTS payouts_account ON payouts(account_id);
CREATE INDEX IF NOT EXISTS payouts_status ON payouts(status);
)sql";

// The column order is a contract with ReadPayouts, which reads by position from 0 to 10. A column
// added or moved here has to be added or moved there too.
constexpr const char* kPayoutColumns =
    "SELECT id, account_id, request_key, address, symbol, market, coins, rate, "
    "status, exchange_id, created_at FROM payouts ";

// Works for any statement that starts with kPayoutColumns. The loop ends at the first step that
// gives no row, so an empty list means that nothing matched or that nothing could be read.
std::vector<Payout> ReadPayouts(SqlStatement& select) {
    std::vector<Payout> payouts;
    while (select.Row())
        payouts.push_back(Payout{select.Int(0), select.Int(1), select.Text(2), select.Text(3), select.Text(4),
                                 select.Text(5), select.Int(6), select.Real(7), select.Text(8), select.Text(9),
                                 select.Int(10)});
    return payouts;
}

// The where text is joined into the SQL, so it must be a constant with one placeholder; the value
// itself goes in through the binding.
std::optional<Payout> PayoutWhere(sqlite3* db, const char* where, std::string_view key) {
    SqlStatement select(db, (std::string(kPayoutColumns) + where).c_str());
    select.Bind(1, key);
    auto found = ReadPayouts(select);
    if (found.empty()) return std::nullopt;
    return found.front();
}

// The balance is not stored but added up from the ledger. COALESCE makes it 0 for an account
// without lines, so nullopt means a failed read and not an empty account.
std::optional<std::int64_t> Sum(sqlite3* db, std::int64_t accountId) {
    SqlStatement sum(db, "SELECT COALESCE(SUM(amount), 0) FROM ledger WHERE account_id = ?");
    sum.Bind(1, accountId);
    if (!sum.Row()) return std::nullopt;
    return sum.Int(0);
}

// A server-made ledger line: its signature is the server's own key for it, so
// the ledger's unique signature keeps it to one.
bool AddLine(sqlite3* db, std::int64_t accountId, std::int64_t amount, std::string_view type,
             std::string_view signature, std::string_view note) {
    // The time is whole seconds times 1000, so second 1700 is stored as 1700000. A signature that
    // is already in the ledger makes the insert fail, and the caller gets false.
    SqlStatement insert(db,
                        "INSERT INTO ledger (account_id, amount, type, signature, timestamp_ms, note) "
                        "VALUES (?, ?, ?, ?, CAST(strftime('%s','now') AS INTEGER) * 1000, ?)");
    insert.Bind(1, accountId).Bind(2, amount).Bind(3, type).Bind(4, signature).Bind(5, note);
    return insert.Done();
}

} // namespace

// Has to run after the ledger table exists. The note column is added here because the ledger's own
// CREATE TABLE does not have it, while AddLine, Lines and ReferralRewards name it.
bool SqliteStore::CreatePayoutSchema() {
    // Fails harmlessly where the column is there already.
    sqlite3_exec(db_, "ALTER TABLE ledger ADD COLUMN note TEXT", nullptr, nullptr, nullptr);
    return Execute(kPayoutSchema);
}

// Holds the mutex and the transaction around RecordWithdrawal, which does the checks and inserts.
// Only a Recorded outcome is committed; a failed commit gives the default outcome, so the caller
// is not told of a payout that was not kept.
WithdrawOutcome SqliteStore::Withdraw(const WithdrawalAsk& ask) {
    std::lock_guard lock(mutex_);
    SqlTransaction transaction(db_);
    if (!transaction.begun()) return {};
    WithdrawOutcome outcome = RecordWithdrawal(ask);
    if (outcome.result == WithdrawResult::Recorded && !transaction.Commit()) return {};
    return outcome;
}

// Expects the caller to hold the mutex and an open transaction. It pays out the whole balance:
// lines of +500 and -120 give a total of 380, a ledger line of -380 and a payout of 380 coins,
// which leaves 0.
WithdrawOutcome SqliteStore::RecordWithdrawal(const WithdrawalAsk& ask) {
    // The key is looked up before the balance, because the first withdrawal has emptied the
    // account: a resent request would otherwise get BelowMinimum instead of its earlier payout.
    if (auto earlier = PayoutWhere(db_, "WHERE request_key = ?", ask.requestKey))
        return {earlier->accountId == ask.accountId ? WithdrawResult::Repeat : WithdrawResult::KeyTaken, *earlier};
    const auto total = Sum(db_, ask.accountId);
    if (!total) return {};
    // The second test matters when the minimum is 0 or less: a total of 0 would pass the first one
    // and then break the table's coins > 0 check.
    if (*total < ask.minimumCoins || *total <= 0) return {WithdrawResult::BelowMinimum, {}};
    if (!AddLine(db_, ask.accountId, -*total, "WITHDRAWAL", "withdrawal:" + ask.requestKey, {})) return {};
    SqlStatement insert(db_,
                        "INSERT INTO payouts (account_id, request_key, address, symbol, market, coins, rate) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?)");
    insert.Bind(1, ask.accountId).Bind(2, ask.requestKey).Bind(3, ask.address).Bind(4, ask.symbol);
    insert.Bind(5, ask.market).Bind(6, *total).BindReal(7, ask.rate);
    if (!insert.Done()) return {};
    // Read back so that the caller gets the values the table filled in: id, status and created_at.
    auto recorded = PayoutWhere(db_, "WHERE request_key = ?", ask.requestKey);
    if (!recorded) return {};
    return {WithdrawResult::Recorded, *recorded};
}

std::vector<Payout> SqliteStore::Payouts(std::int64_t accountId) {
    std::lock_guard lock(mutex_);
    SqlStatement select(db_, (std::string(kPayoutColumns) + "WHERE account_id = ? ORDER BY id DESC").c_str());
    select.Bind(1, accountId);
    return ReadPayouts(select);
}

std::vector<Payout> SqliteStore::PendingPayouts() {
    std::lock_guard lock(mutex_);
    SqlStatement select(db_, (std::string(kPayoutColumns) + "WHERE status = 'pending' ORDER BY id").c_str());
    return ReadPayouts(select);
}

// Writes the id only while none is stored, so a later call cannot replace it. An unknown payout
// and one that already has an id both give false.
bool SqliteStore::SetExchangeId(std::int64_t payoutId, std::string_view exchangeId) {
    std::lock_guard lock(mutex_);
    SqlStatement update(db_, "UPDATE payouts SET exchange_id = ? WHERE id = ? AND exchange_id = ''");
    update.Bind(1, exchangeId).Bind(2, payoutId);
    return update.Done() && sqlite3_changes(db_) == 1;
}

// A payout leaves 'pending' once, to 'completed' or 'failed'. The status test inside the UPDATE
// makes a second call change 0 rows and return false, so coins are not refunded twice.
bool SqliteStore::SettlePayout(std::int64_t payoutId, std::string_view status) {
    if (status != "completed" && status != "failed") return false;
    std::lock_guard lock(mutex_);
    SqlTransaction transaction(db_);
    SqlStatement update(db_, "UPDATE payouts SET status = ? WHERE id = ? AND status = 'pending'");
    update.Bind(1, status).Bind(2, payoutId);
    if (!transaction.begun() || !update.Done() || sqlite3_changes(db_) != 1) return false;
    // The withdrawal already took the coins, so 'completed' needs no ledger line. A failed payout
    // 7 of 380 coins adds +380 signed "payout-refund:7", in the same transaction as the new
    // status.
    if (status == "failed") {
        SqlStatement payout(db_, "SELECT account_id, coins FROM payouts WHERE id = ?");
        payout.Bind(1, payoutId);
        if (!payout.Row()) return false;
        const std::string key = "payout-refund:" + std::to_string(payoutId);
        if (!AddLine(db_, payout.Int(0), payout.Int(1), "WITHDRAWAL_REFUND", key, {})) return false;
    }
    return transaction.Commit();
}

// The amount may be negative, to take coins back, as long as the total stays at 0 or above: with
// 100 coins, -100 passes and -101 is Overdrawn.
CreditResult SqliteStore::Grant(std::int64_t accountId, std::int64_t amount, std::string_view reason) {
    std::lock_guard lock(mutex_);
    SqlTransaction transaction(db_);
    const auto total = transaction.begun() ? Sum(db_, accountId) : std::nullopt;
    if (!total) return CreditResult::Failed;
    if (*total + amount < 0) return CreditResult::Overdrawn;
    const std::string key = "grant:" + ServerCrypto::RandomHex(16);
    // "grant:" alone has 6 characters, so a size of 6 means that no random part came back. Without
    // one, all such grants would share a signature.
    if (key.size() == 6 || !AddLine(db_, accountId, amount, "SUPPORT_GRANT", key, reason)) return CreditResult::Failed;
    return transaction.Commit() ? CreditResult::Credited : CreditResult::Failed;
}

std::vector<LedgerLine> SqliteStore::Lines(std::int64_t accountId) {
    std::lock_guard lock(mutex_);
    SqlStatement select(db_,
                        "SELECT amount, type, COALESCE(note, ''), created_at FROM ledger "
                        "WHERE account_id = ? ORDER BY id");
    select.Bind(1, accountId);
    std::vector<LedgerLine> lines;
    while (select.Row()) lines.push_back({select.Int(0), select.Text(1), select.Text(2), select.Int(3)});
    return lines;
}
