/*
 * Keeps codes, tokens and payments in one SQLite file over a single connection. The public calls
 * on an open store hold mutex_ from the first statement to the last, so requests on several
 * threads take turns. Expiry is handled in two ways: GamertagOfToken filters by time in its query,
 * while UseCode hands back the expiry for the caller to judge.
 */
#include "zbd/ZbdStore.h"

#include "sqlite/SqlStatement.h"

namespace {

// IF NOT EXISTS lets this run again on a file that already has its tables. RecordPayment's ON
// CONFLICT depends on internal_id being UNIQUE, and created_at is filled in by the database, in
// seconds.
constexpr const char* kSchema = R"sql(
PRAGMA journal_mode = WAL;
CREATE TABLE IF NOT EXISTS codes (
  code TEXT PRIMARY KEY,
  client_id TEXT NOT NULL,
  redirect_uri TEXT NOT NULL,
  challenge TEXT NOT NULL,
  gamertag TEXT NOT NULL,
  expires_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS tokens (
  token TEXT PRIMARY KEY,
  gamertag TEXT NOT NULL,
  expires_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS payments (
  id TEXT PRIMARY KEY,
  internal_id TEXT NOT NULL UNIQUE,
  gamertag TEXT NOT NULL,
  amount_msats INTEGER NOT NULL CHECK (amount_msats > 0),
  description TEXT NOT NULL,
  created_at INTEGER NOT NULL DEFAULT (strftime('%s','now'))
);
)sql";

// Reads columns by position: each SELECT that feeds it must list id, internal_id, gamertag,
// amount_msats and description in this order.
ZbdPayment ReadPayment(SqlStatement& row) {
    return ZbdPayment{row.Text(0), row.Text(1), row.Text(2), row.Int(3), row.Text(4)};
}

} // namespace

std::unique_ptr<ZbdStore> ZbdStore::Open(const std::filesystem::path& file) {
    return SqliteFile::OpenStore<ZbdStore>(file, kSchema);
}

bool ZbdStore::AddCode(std::string_view code, const AuthorisationCode& record) {
    std::lock_guard lock(mutex_);
    SqlStatement insert(db_,
                        "INSERT INTO codes (code, client_id, redirect_uri, challenge, gamertag, expires_at) "
                        "VALUES (?, ?, ?, ?, ?, ?)");
    insert.Bind(1, code).Bind(2, record.clientId).Bind(3, record.redirectUri).Bind(4, record.challenge);
    insert.Bind(5, record.gamertag).Bind(6, record.expiresAt);
    // A code already in the table breaks the primary key, so the insert fails and the earlier
    // record stays.
    return insert.Done();
}

std::optional<AuthorisationCode> ZbdStore::UseCode(std::string_view code) {
    std::lock_guard lock(mutex_);
    SqlTransaction transaction(db_);
    SqlStatement select(db_,
                        "SELECT client_id, redirect_uri, challenge, gamertag, expires_at FROM codes WHERE code = ?");
    select.Bind(1, code);
    if (!transaction.begun() || !select.Row()) return std::nullopt;
    // Copied out before the row is deleted.
    AuthorisationCode record{select.Text(0), select.Text(1), select.Text(2), select.Text(3), select.Int(4)};
    SqlStatement remove(db_, "DELETE FROM codes WHERE code = ?");
    remove.Bind(1, code);
    // The record is given out only once its deletion is committed; otherwise a code still in the
    // table could be exchanged twice.
    if (!remove.Done() || !transaction.Commit()) return std::nullopt;
    return record;
}

bool ZbdStore::AddToken(std::string_view token, std::string_view gamertag, std::int64_t expiresAt) {
    std::lock_guard lock(mutex_);
    SqlStatement insert(db_, "INSERT INTO tokens (token, gamertag, expires_at) VALUES (?, ?, ?)");
    insert.Bind(1, token).Bind(2, gamertag).Bind(3, expiresAt);
    return insert.Done();
}

std::optional<std::string> ZbdStore::GamertagOfToken(std::string_view token, std::int64_t now) {
    std::lock_guard lock(mutex_);
    // A token that expires at 4600 is good at 4599 and gone at 4600. Unknown and expired tokens
    // give the same empty result.
    SqlStatement select(db_, "SELECT gamertag FROM tokens WHERE token = ? AND expires_at > ?");
    select.Bind(1, token).Bind(2, now);
    if (!select.Row()) return std::nullopt;
    return select.Text(0);
}

// Takes no lock: the caller must already hold mutex_, as RecordPayment does. A std::mutex cannot
// be locked twice by one thread, so locking here would hang that call.
std::optional<ZbdPayment> ZbdStore::PaymentByInternalId(std::string_view internalId) {
    SqlStatement select(db_,
                        "SELECT id, internal_id, gamertag, amount_msats, description FROM payments "
                        "WHERE internal_id = ?");
    select.Bind(1, internalId);
    if (!select.Row()) return std::nullopt;
    return ReadPayment(select);
}

std::optional<ZbdPayment> ZbdStore::RecordPayment(const ZbdPayment& payment) {
    std::lock_guard lock(mutex_);
    SqlStatement insert(db_,
                        "INSERT INTO payments (id, internal_id, gamertag, amount_msats, description) "
                        "VALUES (?, ?, ?, ?, ?) ON CONFLICT(internal_id) DO NOTHING");
    insert.Bind(1, payment.id).Bind(2, payment.internalId).Bind(3, payment.gamertag);
    insert.Bind(4, payment.amountMsats).Bind(5, payment.description);
    // A repeated internal id inserts nothing and is no error. Other broken constraints, such as an
    // amount of zero, still fail here.
    if (!insert.Done()) return std::nullopt;
    // Reads back what the table holds: if an id was first recorded with 5000 msats and is sent
    // again with 7000, the answer says 5000.
    return PaymentByInternalId(payment.internalId);
}

std::vector<ZbdPayment> ZbdStore::Payments(std::string_view gamertag) {
    std::lock_guard lock(mutex_);
    // created_at counts whole seconds, so rowid settles the order of payments made within the same
    // one.
    SqlStatement select(db_,
                        "SELECT id, internal_id, gamertag, amount_msats, description FROM payments "
                        "WHERE gamertag = ? OR ? = '' ORDER BY created_at, rowid");
    select.Bind(1, gamertag).Bind(2, gamertag);
    std::vector<ZbdPayment> out;
    while (select.Row()) out.push_back(ReadPayment(select));
    return out;
}
