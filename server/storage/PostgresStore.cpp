/*
 * Keeps accounts, an append-only ledger and payouts in PostgreSQL, reached through a small pool of
 * connections. A public call takes a Lease, runs statements with bound values, and the Lease gives
 * the connection back on return. No balance is stored: it is the sum of an account's ledger lines.
 * Credit, Withdraw and Grant therefore lock the account's row, sum, check and insert within one
 * transaction, so that two calls cannot spend the same coins. The helpers that take a raw
 * connection leave BEGIN, COMMIT and ROLLBACK to their callers.
 */
#include "storage/PostgresStore.h"

#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>

#include "ServerCrypto.h"

namespace {

// Runs at each start inside the transaction of CreateSchema, so its statements must be repeatable;
// SET LOCAL and the advisory lock end with that transaction. report_id and once_key are unique per
// account, but NULLs do not clash, so lines without them are unlimited. A signature is unique
// across all accounts. The trigger refuses UPDATE and DELETE on ledger, so a correction has to be
// a new line. InsertRegistration looks for the index name accounts_email; rename both together.
constexpr const char* kSchema = R"sql(
SET LOCAL client_min_messages = warning;
SELECT pg_advisory_xact_lock(48620017);
CREATE TABLE IF NOT EXISTS accounts (
  id BIGSERIAL PRIMARY KEY,
  email TEXT NOT NULL,
  password_hash TEXT NOT NULL,
  referral_code TEXT NOT NULL UNIQUE,
  referred_by TEXT NOT NULL DEFAULT '',
  blocked BOOLEAN NOT NULL DEFAULT FALSE,
  created_at BIGINT NOT NULL DEFAULT EXTRACT(EPOCH FROM now())::BIGINT
);
CREATE UNIQUE INDEX IF NOT EXISTS accounts_email ON accounts (lower(email));
CREATE TABLE IF NOT EXISTS ledger (
  id BIGSERIAL PRIMARY KEY,
  account_id BIGINT NOT NULL REFERENCES accounts(id),
  amount BIGINT NOT NULL,
  type TEXT NOT NULL,
  signature TEXT NOT NULL UNIQUE,
  timestamp_ms BIGINT NOT NULL,
  created_at BIGINT NOT NULL DEFAULT EXTRACT(EPOCH FROM now())::BIGINT,
  report_id TEXT,
  once_key TEXT,
  UNIQUE (account_id, report_id),
  UNIQUE (account_id, once_key)
);
CREATE INDEX IF NOT EXISTS ledger_account ON ledger (account_id);
CREATE OR REPLACE FUNCTION ledger_append_only() RETURNS trigger AS $$
  BEGIN RAISE EXCEPTION 'the ledger is append-only'; END $$ LANGUAGE plpgsql;
DROP TRIGGER IF EXISTS ledger_no_change ON ledger;
CREATE TRIGGER ledger_no_change BEFORE UPDATE OR DELETE ON ledger
  FOR EACH ROW EXECUTE FUNCTION ledger_append_only();
ALTER TABLE ledger ADD COLUMN IF NOT EXISTS note TEXT;
CREATE TABLE IF NOT EXISTS payouts (
  id BIGSERIAL PRIMARY KEY,
  account_id BIGINT NOT NULL REFERENCES accounts(id),
  request_key TEXT NOT NULL UNIQUE,
  address TEXT NOT NULL,
  symbol TEXT NOT NULL,
  market TEXT NOT NULL,
  coins BIGINT NOT NULL CHECK (coins > 0),
  rate DOUBLE PRECISION NOT NULL,
  status TEXT NOT NULL DEFAULT 'pending',
  exchange_id TEXT NOT NULL DEFAULT '',
  created_at BIGINT NOT NULL DEFAULT EXTRACT(EPOCH FROM now())::BIGINT
);
CREATE INDEX IF NOT EXISTS payouts_account ON payouts (account_id);
CREATE INDEX IF NOT EXISTS payouts_status ON payouts (status);
)sql";

// ReadAccount and ReferredBy read these columns by position, 0 to 4, so a change of order must be
// made there too.
constexpr const char* kAccountColumns = "SELECT id, email, password_hash, referral_code, blocked FROM accounts ";

// One statement's result, cleared on every path.
class Outcome {
public:
    explicit Outcome(PGresult* result) : result_(result) {}
    ~Outcome() { PQclear(result_); }
    // A copy would clear the same result twice.
    Outcome(const Outcome&) = delete;
    Outcome& operator=(const Outcome&) = delete;

    // A query that finds no rows is still ok; it ends in PGRES_TUPLES_OK with a count of 0.
    bool ok() const {
        const auto status = PQresultStatus(result_);
        return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    }
    bool UniqueViolation() const {
        // Null when the result carries no error, as after a successful statement.
        const char* state = PQresultErrorField(result_, PG_DIAG_SQLSTATE);
        return state && std::string_view(state) == "23505";
    }
    // Tells apart the unique constraints of one table, such as a taken email from a clash of
    // referral codes.
    bool Violates(std::string_view constraint) const {
        const char* name = PQresultErrorField(result_, PG_DIAG_CONSTRAINT_NAME);
        return UniqueViolation() && name && constraint == name;
    }
    // A failed statement also gives 0, so a caller that must tell failure from no match has to ask
    // ok() as well.
    int Rows() const { return ok() ? PQntuples(result_) : 0; }
    // A NULL column reads as an empty string; the queries use COALESCE where that should be
    // explicit.
    std::string Text(int row, int column) const { return PQgetvalue(result_, row, column); }
    std::int64_t Int(int row, int column) const { return std::strtoll(PQgetvalue(result_, row, column), nullptr, 10); }
    int Changed() const { return std::atoi(PQcmdTuples(result_)); }

private:
    PGresult* result_;
};

// Runs a statement with its values bound as text parameters; an empty
// optional value goes out as NULL.
PGresult* Run(pg_conn* connection, const char* sql, std::initializer_list<std::optional<std::string>> values) {
    // The pointers borrow from values, which lives until the call returns. Types are left for the
    // server to infer, so "42" compared with a BIGINT column is read as a number.
    std::vector<const char*> texts;
    for (const auto& value : values) texts.push_back(value ? value->c_str() : nullptr);
    return PQexecParams(connection, sql, static_cast<int>(texts.size()), nullptr, texts.data(), nullptr, nullptr, 0);
}

std::optional<std::string> OrNull(std::string_view text) {
    // NULL keeps an absent key out of the unique constraints; two empty strings on one account
    // would clash.
    if (text.empty()) return std::nullopt;
    return std::string(text);
}

std::optional<Account> ReadAccount(const Outcome& outcome) {
    // No match and a failed query both end here as no account.
    if (outcome.Rows() != 1) return std::nullopt;
    // PostgreSQL sends a boolean in text form as t or f.
    return Account{outcome.Int(0, 0), outcome.Text(0, 1), outcome.Text(0, 2), outcome.Text(0, 3),
                   outcome.Text(0, 4) == "t"};
}

bool Execute(pg_conn* connection, const char* sql) {
    // PQexec accepts several statements in one string, which kSchema needs. A COMMIT in an aborted
    // transaction rolls back yet still reports success, so callers have to check their statements
    // before sending it.
    Outcome outcome(PQexec(connection, sql));
    if (!outcome.ok()) std::fprintf(stderr, "database: %s", PQerrorMessage(connection));
    return outcome.ok();
}

} // namespace

// Holds one pooled connection for a scope. get() is null when Borrow could not connect, so it is
// tested before use. Results declared after the Lease are cleared before the connection goes back.
class PostgresStore::Lease {
public:
    explicit Lease(PostgresStore& store) : store_(store), connection_(store.Borrow()) {}
    ~Lease() { store_.GiveBack(connection_); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    pg_conn* get() const { return connection_; }

private:
    PostgresStore& store_;
    pg_conn* connection_;
};

std::unique_ptr<PostgresStore> PostgresStore::Open(const std::string& address) {
    std::unique_ptr<PostgresStore> store(new PostgresStore(address));
    // Held while CreateSchema takes a Lease of its own, so the pool needs room for at least two
    // connections or this would wait forever. It is destroyed before store on the failing paths,
    // while the pool still exists.
    Lease first(*store);
    if (!first.get()) return nullptr;
    if (!store->CreateSchema()) return nullptr;
    return store;
}

PostgresStore::~PostgresStore() {
    // Closes what is idle; a connection still out on a Lease is not in this list, so leases must
    // end before the store does.
    for (pg_conn* connection : idle_) PQfinish(connection);
}

pg_conn* PostgresStore::Borrow() {
    std::unique_lock lock(mutex_);
    // Waits until a connection is idle or the pool may still grow. opened_ counts connections both
    // idle and lent, plus those being opened.
    returned_.wait(lock, [this] { return !idle_.empty() || opened_ < kConnections; });
    if (!idle_.empty()) {
        pg_conn* connection = idle_.back();
        idle_.pop_back();
        if (PQstatus(connection) == CONNECTION_OK) return connection;
        // The result is handed out even if the reset fails; it is not null then, and statements on
        // it fail in the ordinary way.
        PQreset(connection); // the database went away and came back
        return connection;
    }
    // The slot is claimed before the lock is dropped, so callers arriving during the slow connect
    // cannot push the pool past kConnections.
    ++opened_;
    lock.unlock();
    pg_conn* connection = PQconnectdb(address_.c_str());
    if (PQstatus(connection) != CONNECTION_OK) {
        // The message names the server, never the password.
        std::fprintf(stderr, "cannot connect to the database: %s", PQerrorMessage(connection));
        // libpq needs PQfinish even for a connection that failed. The slot is then given up and
        // one waiter woken, since it may now try to connect itself.
        PQfinish(connection);
        std::lock_guard relock(mutex_);
        --opened_;
        returned_.notify_one();
        return nullptr;
    }
    return connection;
}

void PostgresStore::GiveBack(pg_conn* connection) {
    // Borrow already took a failed connection off the count, so there is nothing to return.
    if (!connection) return;
    std::lock_guard lock(mutex_);
    // The connection must not be inside a transaction here, or the next borrower would carry it
    // on; hence a call that got past BEGIN ends in COMMIT or ROLLBACK.
    idle_.push_back(connection);
    returned_.notify_one();
}

bool PostgresStore::CreateSchema() {
    Lease lease(*this);
    if (!lease.get()) return false;
    // One transaction under an advisory lock: two processes starting at once
    // do not race each other creating the same tables.
    if (!Execute(lease.get(), "BEGIN")) return false;
    // The first failing statement aborts the rest, and the ROLLBACK below removes tables already
    // made and frees the advisory lock.
    if (Execute(lease.get(), kSchema) && Execute(lease.get(), "COMMIT")) return true;
    Execute(lease.get(), "ROLLBACK");
    return false;
}

std::optional<Account> PostgresStore::FindByEmail(std::string_view email) {
    Lease lease(*this);
    if (!lease.get()) return std::nullopt;
    // Compares without regard to case, so ANN finds ann. The expression is the one indexed by
    // accounts_email, which also limits the match to one row.
    Outcome outcome(Run(lease.get(), (std::string(kAccountColumns) + "WHERE lower(email) = lower($1)").c_str(),
                        {std::string(email)}));
    return ReadAccount(outcome);
}

std::optional<Account> PostgresStore::FindById(std::int64_t id) {
    Lease lease(*this);
    if (!lease.get()) return std::nullopt;
    Outcome outcome(Run(lease.get(), (std::string(kAccountColumns) + "WHERE id = $1").c_str(), {std::to_string(id)}));
    return ReadAccount(outcome);
}

bool PostgresStore::ReferralCodeExists(std::string_view code) {
    Lease lease(*this);
    // False also means the database could not be asked, so it does not prove that a code is free.
    if (!lease.get()) return false;
    Outcome outcome(Run(lease.get(), "SELECT 1 FROM accounts WHERE referral_code = $1", {std::string(code)}));
    return outcome.Rows() == 1;
}

bool PostgresStore::SetBlocked(std::string_view email, bool blocked) {
    Lease lease(*this);
    if (!lease.get()) return false;
    Outcome outcome(Run(lease.get(), "UPDATE accounts SET blocked = $1 WHERE lower(email) = lower($2)",
                        {std::string(blocked ? "true" : "false"), std::string(email)}));
    // PostgreSQL counts matched rows, so setting the flag to the value it already has still
    // returns true; false means no such account or a failure.
    return outcome.ok() && outcome.Changed() == 1;
}

namespace {

std::optional<std::int64_t> Sum(pg_conn* connection, std::int64_t accountId) {
    Outcome outcome(Run(connection, "SELECT COALESCE(SUM(amount), 0) FROM ledger WHERE account_id = $1",
                        {std::to_string(accountId)}));
    // An account without lines sums to 0 through COALESCE, so nothing is returned only when the
    // query fails.
    if (outcome.Rows() != 1) return std::nullopt;
    return outcome.Int(0, 0);
}

bool Exists(pg_conn* connection, const char* sql, std::int64_t accountId, const std::string& text) {
    Outcome outcome(Run(connection, sql, {std::to_string(accountId), text}));
    // A failed query reads as false. Within a transaction it also aborts what follows, so
    // CheckAndInsert stops at a later statement and writes nothing.
    return outcome.Rows() > 0;
}

// Inside the transaction, with the account's row locked. Retry: a unique
// constraint caught a line another process added after our checks.
enum class Step { Done, Retry };

// Tests for repeats before testing the balance, so a debit sent twice answers Repeat and not
// Overdrawn once the coins are gone.
std::pair<Step, CreditResult> CheckAndInsert(pg_conn* c, const LedgerEntry& entry) {
    const std::string account = std::to_string(entry.accountId);
    // The row lock lasts until the transaction ends. Another credit, withdrawal or grant for this
    // account waits here, so the total read below cannot be spent in between.
    Outcome locked(Run(c, "SELECT id FROM accounts WHERE id = $1 FOR UPDATE", {account}));
    if (locked.Rows() != 1) return {Step::Done, CreditResult::Failed};
    // The report is checked ahead of the signature: a report already counted is a Repeat even if
    // it now comes with another signature.
    if (!entry.reportId.empty() &&
        Exists(c, "SELECT 1 FROM ledger WHERE account_id = $1 AND report_id = $2", entry.accountId, entry.reportId))
        return {Step::Done, CreditResult::Repeat};
    Outcome owner(Run(c, "SELECT account_id FROM ledger WHERE signature = $1", {entry.signature}));
    // The same signature on the same account is a repeated request; on another account it is a
    // conflict.
    if (owner.Rows() == 1)
        return {Step::Done, owner.Int(0, 0) == entry.accountId ? CreditResult::Repeat : CreditResult::SignatureTaken};
    if (!entry.onceKey.empty() &&
        Exists(c, "SELECT 1 FROM ledger WHERE account_id = $1 AND once_key = $2", entry.accountId, entry.onceKey))
        return {Step::Done, CreditResult::OnceUsed};
    const auto total = Sum(c, entry.accountId);
    if (!total) return {Step::Done, CreditResult::Failed};
    // With a total of 30, an amount of -50 is refused and -30 passes, leaving 0. Positive amounts
    // skip the test, so a credit goes through whatever the total.
    if (entry.amount < 0 && *total + entry.amount < 0) return {Step::Done, CreditResult::Overdrawn};
    Outcome insert(Run(c,
                       "INSERT INTO ledger (account_id, amount, type, signature, timestamp_ms, report_id, once_key) "
                       "VALUES ($1, $2, $3, $4, $5, $6, $7)",
                       {account, std::to_string(entry.amount), entry.type, entry.signature,
                        std::to_string(entry.timestampMs), OrNull(entry.reportId), OrNull(entry.onceKey)}));
    // The lock covers one account, but signatures are unique across accounts, so another account's
    // transaction can take this one after the check above. The failed insert has aborted the
    // transaction, and a new one is needed to look again.
    if (insert.UniqueViolation()) return {Step::Retry, CreditResult::Failed};
    return {Step::Done, insert.ok() ? CreditResult::Credited : CreditResult::Failed};
}

} // namespace

// Runs the check and insert up to three times. After a unique clash the next attempt normally
// finds the other line and answers Repeat or SignatureTaken.
CreditResult PostgresStore::Credit(const LedgerEntry& entry) {
    Lease lease(*this);
    if (!lease.get()) return CreditResult::Failed;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!Execute(lease.get(), "BEGIN")) return CreditResult::Failed;
        const auto [step, result] = CheckAndInsert(lease.get(), entry);
        if (result == CreditResult::Credited && Execute(lease.get(), "COMMIT")) return result;
        // Refusals end here too, which releases the row lock. After a failed COMMIT the ROLLBACK
        // does no harm.
        Execute(lease.get(), "ROLLBACK");
        // Credited can reach this line only when COMMIT failed, so it is reported as Failed.
        if (step == Step::Done) return result == CreditResult::Credited ? CreditResult::Failed : result;
    }
    return CreditResult::Failed;
}

namespace {

// Inside the registration's transaction, with the friend's row locked and
// the account's row written.
ReferralOutcome PayReferrer(pg_conn* c, const Registration& registration, const std::optional<Account>& referrer,
                            const Account& invitee) {
    // referrer is dereferenced below without another test, so RefusedReferral has to return a
    // refusal when there is no friend.
    if (auto refused = ServerStore::RefusedReferral(registration, referrer, invitee)) return *refused;
    const LedgerEntry entry{referrer->id,
                            registration.reward,
                            registration.rewardType,
                            ServerStore::ReferralSignature(invitee.id),
                            {},
                            registration.timestampMs,
                            {}};
    // The Retry step is dropped: a clash at the insert counts as Failed, and the whole
    // registration is rolled back.
    switch (CheckAndInsert(c, entry).second) {
        case CreditResult::Credited: return ReferralOutcome::Paid;
        case CreditResult::Repeat:
        case CreditResult::SignatureTaken: return ReferralOutcome::AlreadyPaid;
        default: return ReferralOutcome::Failed;
    }
}

// The friend's row is locked first: a block of the friend waits for this
// registration, or this registration sees it.
RegisterOutcome InsertRegistration(pg_conn* c, const Registration& registration, const std::string& code) {
    std::optional<Account> referrer;
    if (!registration.referredBy.empty()) {
        Outcome found(Run(c, (std::string(kAccountColumns) + "WHERE referral_code = $1 FOR UPDATE").c_str(),
                          {registration.referredBy}));
        // ReadAccount gives nothing both for an unknown code and for a failed query. Stopping on
        // failure here lets an unknown code go on without a referrer, for PayReferrer to judge.
        if (!found.ok()) return {};
        referrer = ReadAccount(found);
    }
    Outcome insert(
        Run(c,
            "INSERT INTO accounts (email, password_hash, referral_code, referred_by) VALUES ($1, $2, $3, $4) "
            "RETURNING id",
            {registration.email, registration.passwordHash, code, registration.referredBy}));
    // Only the email constraint means EmailTaken. A clash of the generated referral code falls
    // through to the general failure below.
    if (insert.Violates("accounts_email")) return {RegisterResult::EmailTaken, std::nullopt, ReferralOutcome::Failed};
    if (insert.Rows() != 1) return {};
    const Account account{insert.Int(0, 0), registration.email, registration.passwordHash, code, false};
    const ReferralOutcome referral = PayReferrer(c, registration, referrer, account);
    // Failing here makes the caller roll back the account as well, so no account is left without
    // the reward it was due.
    if (referral == ReferralOutcome::Failed) return {};
    return {RegisterResult::Created, account, referral};
}

} // namespace

RegisterOutcome PostgresStore::Register(const Registration& registration) {
    const std::string code = ServerCrypto::RandomHex(4);
    Lease lease(*this);
    // BEGIN comes last, so an empty code or a missing connection returns with no transaction open.
    if (code.empty() || !lease.get() || !Execute(lease.get(), "BEGIN")) return {};
    const RegisterOutcome outcome = InsertRegistration(lease.get(), registration, code);
    if (outcome.result == RegisterResult::Created && Execute(lease.get(), "COMMIT")) return outcome;
    Execute(lease.get(), "ROLLBACK");
    // After a rollback the account in outcome does not exist, so it is dropped; a failed COMMIT
    // gives the default outcome, and other results keep only their code.
    if (outcome.result == RegisterResult::Created) return {};
    return {outcome.result, std::nullopt, ReferralOutcome::Failed};
}

// Reads without a lock, so the figure may be out of date by the time it is used. No value means
// failure, not an empty ledger, which is 0.
std::optional<std::int64_t> PostgresStore::Total(std::int64_t accountId) {
    Lease lease(*this);
    if (!lease.get()) return std::nullopt;
    return Sum(lease.get(), accountId);
}

// --- withdrawals and payouts

namespace {

// ReadPayouts takes these eleven columns by position, 0 to 10.
constexpr const char* kPayoutColumns =
    "SELECT id, account_id, request_key, address, symbol, market, coins, rate, "
    "status, exchange_id, created_at FROM payouts ";

std::vector<Payout> ReadPayouts(const Outcome& rows) {
    std::vector<Payout> payouts;
    // A failed query has no rows, so it yields an empty list just as no match does.
    for (int r = 0; r < rows.Rows(); ++r)
        payouts.push_back(Payout{rows.Int(r, 0), rows.Int(r, 1), rows.Text(r, 2), rows.Text(r, 3), rows.Text(r, 4),
                                 rows.Text(r, 5), rows.Int(r, 6), std::strtod(rows.Text(r, 7).c_str(), nullptr),
                                 rows.Text(r, 8), rows.Text(r, 9), rows.Int(r, 10)});
    return payouts;
}

// request_key is unique across accounts, so the payout found may belong to someone else; the
// caller compares the account.
std::optional<Payout> PayoutByKey(pg_conn* c, const std::string& key) {
    Outcome found(Run(c, (std::string(kPayoutColumns) + "WHERE request_key = $1").c_str(), {key}));
    auto payouts = ReadPayouts(found);
    if (payouts.empty()) return std::nullopt;
    return payouts.front();
}

// Inserts without checking the balance, which is left to the caller. The time is the start of the
// transaction in milliseconds. A signature already in use returns false and aborts the
// transaction.
bool AddLine(pg_conn* c, std::int64_t accountId, std::int64_t amount, const std::string& type,
             const std::string& signature, const std::string& note) {
    Outcome insert(Run(c,
                       "INSERT INTO ledger (account_id, amount, type, signature, timestamp_ms, note) "
                       "VALUES ($1, $2, $3, $4, (EXTRACT(EPOCH FROM now()) * 1000)::BIGINT, $5)",
                       {std::to_string(accountId), std::to_string(amount), type, signature, note}));
    return insert.ok();
}

bool LockAccount(pg_conn* c, std::int64_t accountId) {
    // Needs an open transaction; outside one the lock would end with this statement.
    Outcome locked(Run(c, "SELECT id FROM accounts WHERE id = $1 FOR UPDATE", {std::to_string(accountId)}));
    return locked.Rows() == 1;
}

// Inside the transaction, with the account's row locked.
WithdrawOutcome RecordWithdrawal(pg_conn* c, const WithdrawalAsk& ask) {
    if (!LockAccount(c, ask.accountId)) return {};
    // Looked up after the lock, so a second request with the same key on this account waits for
    // the first and then finds its payout as a Repeat.
    if (auto earlier = PayoutByKey(c, ask.requestKey))
        return {earlier->accountId == ask.accountId ? WithdrawResult::Repeat : WithdrawResult::KeyTaken, *earlier};
    const auto total = Sum(c, ask.accountId);
    if (!total) return {};
    // The whole balance is withdrawn. With a minimum of 500, a balance of 499 is refused, while
    // 700 gives a line of -700 and a payout of 700 coins. The second test covers a minimum of 0 or
    // less, as payouts must have coins above 0.
    if (*total < ask.minimumCoins || *total <= 0) return {WithdrawResult::BelowMinimum, {}};
    if (!AddLine(c, ask.accountId, -*total, "WITHDRAWAL", "withdrawal:" + ask.requestKey, {})) return {};
    char rate[64];
    // Seventeen significant digits bring a double back unchanged.
    std::snprintf(rate, sizeof rate, "%.17g", ask.rate);
    Outcome insert(Run(c,
                       "INSERT INTO payouts (account_id, request_key, address, symbol, market, coins, rate) "
                       "VALUES ($1, $2, $3, $4, $5, $6, $7)",
                       {std::to_string(ask.accountId), ask.requestKey, ask.address, ask.symbol, ask.market,
                        std::to_string(*total), std::string(rate)}));
    // Read back to pick up the id, status and creation time the database filled in.
    auto recorded = insert.ok() ? PayoutByKey(c, ask.requestKey) : std::nullopt;
    if (!recorded) return {};
    return {WithdrawResult::Recorded, *recorded};
}

} // namespace

WithdrawOutcome PostgresStore::Withdraw(const WithdrawalAsk& ask) {
    Lease lease(*this);
    if (!lease.get() || !Execute(lease.get(), "BEGIN")) return {};
    WithdrawOutcome outcome = RecordWithdrawal(lease.get(), ask);
    if (outcome.result == WithdrawResult::Recorded && Execute(lease.get(), "COMMIT")) return outcome;
    // Repeat and KeyTaken pass through here as well; they wrote nothing and still return the
    // earlier payout. A Recorded outcome whose COMMIT failed becomes the empty one.
    Execute(lease.get(), "ROLLBACK");
    return outcome.result == WithdrawResult::Recorded ? WithdrawOutcome{} : outcome;
}

std::vector<Payout> PostgresStore::Payouts(std::int64_t accountId) {
    Lease lease(*this);
    if (!lease.get()) return {};
    // Newest first. An empty list can also mean that the query failed.
    Outcome rows(Run(lease.get(), (std::string(kPayoutColumns) + "WHERE account_id = $1 ORDER BY id DESC").c_str(),
                     {std::to_string(accountId)}));
    return ReadPayouts(rows);
}

std::vector<Payout> PostgresStore::PendingPayouts() {
    Lease lease(*this);
    if (!lease.get()) return {};
    // Oldest first, so payouts come in the order they were recorded.
    Outcome rows(Run(lease.get(), (std::string(kPayoutColumns) + "WHERE status = 'pending' ORDER BY id").c_str(), {}));
    return ReadPayouts(rows);
}

bool PostgresStore::SetExchangeId(std::int64_t payoutId, std::string_view exchangeId) {
    Lease lease(*this);
    if (!lease.get()) return false;
    // The id can be filled in once: a second call finds exchange_id no longer empty, changes no
    // row and returns false.
    Outcome update(Run(lease.get(), "UPDATE payouts SET exchange_id = $1 WHERE id = $2 AND exchange_id = ''",
                       {std::string(exchangeId), std::to_string(payoutId)}));
    return update.ok() && update.Changed() == 1;
}

namespace {

bool MovePayout(pg_conn* c, std::int64_t payoutId, const std::string& status) {
    // The pending test makes the move final. Of two callers settling one payout, the second waits
    // for the row, finds it no longer pending and gets false.
    Outcome moved(Run(c,
                      "UPDATE payouts SET status = $1 WHERE id = $2 AND status = 'pending' "
                      "RETURNING account_id, coins",
                      {status, std::to_string(payoutId)}));
    if (moved.Rows() != 1) return false;
    if (status != "failed") return true;
    // A failed payout gives its coins back: 700 taken by the withdrawal return as a line of 700.
    // The signature names the payout, so the ledger itself refuses a second refund.
    return AddLine(c, moved.Int(0, 0), moved.Int(0, 1), "WITHDRAWAL_REFUND",
                   "payout-refund:" + std::to_string(payoutId), {});
}

} // namespace

bool PostgresStore::SettlePayout(std::int64_t payoutId, std::string_view status) {
    if (status != "completed" && status != "failed") return false;
    Lease lease(*this);
    if (!lease.get() || !Execute(lease.get(), "BEGIN")) return false;
    // The new status and the refund are committed together, so a payout cannot be marked failed
    // without its coins returned.
    if (MovePayout(lease.get(), payoutId, std::string(status)) && Execute(lease.get(), "COMMIT")) return true;
    Execute(lease.get(), "ROLLBACK");
    return false;
}

CreditResult PostgresStore::Grant(std::int64_t accountId, std::int64_t amount, std::string_view reason) {
    // A fresh random key makes each call a new line, so repeating a grant pays it again.
    const std::string key = "grant:" + ServerCrypto::RandomHex(16);
    Lease lease(*this);
    // "grant:" is six characters, so a size of 6 means RandomHex returned nothing.
    if (key.size() == 6 || !lease.get() || !Execute(lease.get(), "BEGIN")) return CreditResult::Failed;
    CreditResult result = CreditResult::Failed;
    if (LockAccount(lease.get(), accountId)) {
        const auto total = Sum(lease.get(), accountId);
        // Applies to positive amounts too, unlike in CheckAndInsert: a total of 30 with -50 is
        // refused, and so is -40 with 10.
        if (total && *total + amount < 0) result = CreditResult::Overdrawn;
        else if (total && AddLine(lease.get(), accountId, amount, "SUPPORT_GRANT", key, std::string(reason)))
            result = CreditResult::Credited;
    }
    if (result == CreditResult::Credited && Execute(lease.get(), "COMMIT")) return result;
    Execute(lease.get(), "ROLLBACK");
    return result == CreditResult::Credited ? CreditResult::Failed : result;
}

std::vector<LedgerLine> PostgresStore::Lines(std::int64_t accountId) {
    Lease lease(*this);
    if (!lease.get()) return {};
    // Oldest first by id. created_at is in seconds, whereas timestamp_ms in the same table is in
    // milliseconds.
    Outcome rows(
        Run(lease.get(),
            "SELECT amount, type, COALESCE(note, ''), created_at FROM ledger WHERE account_id = $1 ORDER BY id",
            {std::to_string(accountId)}));
    std::vector<LedgerLine> lines;
    for (int r = 0; r < rows.Rows(); ++r)
        lines.push_back({rows.Int(r, 0), rows.Text(r, 1), rows.Text(r, 2), rows.Int(r, 3)});
    return lines;
}

std::optional<Account> PostgresStore::FindByReferralCode(std::string_view code) {
    Lease lease(*this);
    if (!lease.get()) return std::nullopt;
    // Unlike emails, codes are matched with their case.
    Outcome outcome(
        Run(lease.get(), (std::string(kAccountColumns) + "WHERE referral_code = $1").c_str(), {std::string(code)}));
    return ReadAccount(outcome);
}

std::vector<Account> PostgresStore::ReferredBy(std::string_view code) {
    Lease lease(*this);
    std::vector<Account> accounts;
    if (!lease.get()) return accounts;
    // Lists accounts by the code stored when they registered, whether or not a reward was paid.
    // Accounts without a friend store an empty code, so an empty argument would match them all.
    Outcome outcome(Run(lease.get(), (std::string(kAccountColumns) + "WHERE referred_by = $1 ORDER BY id").c_str(),
                        {std::string(code)}));
    for (int row = 0; row < outcome.Rows(); ++row)
        accounts.push_back({outcome.Int(row, 0), outcome.Text(row, 1), outcome.Text(row, 2), outcome.Text(row, 3),
                            outcome.Text(row, 4) == "t"});
    return accounts;
}

// A reward line's signature names the invitee: "referral:" and the account id.
std::vector<ReferralReward> PostgresStore::ReferralRewards(std::int64_t accountId, int offset, int limit) {
    Lease lease(*this);
    std::vector<ReferralReward> rewards;
    if (!lease.get()) return rewards;
    // The LEFT JOIN keeps support grants, which have no invitee and so an empty email; a reward
    // signed referral:42 gets the email of account 42. With the newest first, a line added between
    // two page reads shifts later rows by one.
    Outcome outcome(Run(lease.get(),
                        "SELECT l.amount, COALESCE(a.email, ''), l.type, COALESCE(l.note, '') FROM ledger l "
                        "LEFT JOIN accounts a ON l.type = 'REFERRAL' AND l.signature = 'referral:' || a.id "
                        "WHERE l.account_id = $1 AND l.type IN ('REFERRAL', 'SUPPORT_GRANT') "
                        "ORDER BY l.id DESC LIMIT $2 OFFSET $3",
                        {std::to_string(accountId), std::to_string(limit), std::to_string(offset)}));
    for (int row = 0; row < outcome.Rows(); ++row)
        rewards.push_back({outcome.Int(row, 0), outcome.Text(row, 1), outcome.Text(row, 2), outcome.Text(row, 3)});
    return rewards;
}
