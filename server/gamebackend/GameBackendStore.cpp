/*
 * Keeps players, tickets, money, rewards and statistics in one SQLite file. Apart from Open, the
 * methods take mutex_ first; Book, EarnedOn, BookPayoutRefund and the helpers ending in Locked
 * take no lock and rely on the caller's. Work that must hold together runs in an SqlTransaction,
 * so an early return leaves nothing half done. Money moves only through Book. A level play goes
 * from 'open' to 'won' or 'replaced', a payout from 'pending' to 'paid' or 'refunded'.
 */
#include "gamebackend/GameBackendStore.h"

#include <algorithm>

#include "ServerCrypto.h"
#include "sqlite/SqlStatement.h"

namespace {

// IF NOT EXISTS lets the script meet a file that already has the tables, but a column changed here
// does not reach such a table. The ledger's UNIQUE stops the same reference from being booked
// twice for one player, currency and reason; rows with a NULL reference never clash. Its triggers
// refuse updates and deletes, so a correction has to be a new row. With foreign keys on, rows for
// an unknown player are refused.
constexpr const char* kSchema = R"sql(
PRAGMA journal_mode = WAL;
PRAGMA foreign_keys = ON;
CREATE TABLE IF NOT EXISTS players (
  id TEXT PRIMARY KEY,
  custom_id TEXT NOT NULL UNIQUE,
  display_name TEXT UNIQUE COLLATE NOCASE,
  redeemed_day INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL DEFAULT (strftime('%s','now'))
);
CREATE TABLE IF NOT EXISTS tickets (
  ticket TEXT PRIMARY KEY,
  player_id TEXT NOT NULL REFERENCES players(id),
  expires_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS balances (
  player_id TEXT NOT NULL REFERENCES players(id),
  currency TEXT NOT NULL,
  amount INTEGER NOT NULL CHECK (amount >= 0),
  PRIMARY KEY (player_id, currency)
);
CREATE TABLE IF NOT EXISTS ledger (
  id INTEGER PRIMARY KEY,
  player_id TEXT NOT NULL REFERENCES players(id),
  currency TEXT NOT NULL,
  delta INTEGER NOT NULL,
  reason TEXT NOT NULL,
  reference TEXT,
  day INTEGER NOT NULL,
  created_at INTEGER NOT NULL DEFAULT (strftime('%s','now')),
  UNIQUE (player_id, currency, reason, reference)
);
CREATE TRIGGER IF NOT EXISTS gb_ledger_no_update BEFORE UPDATE ON ledger
  BEGIN SELECT RAISE(ABORT, 'the ledger is append-only'); END;
CREATE TRIGGER IF NOT EXISTS gb_ledger_no_delete BEFORE DELETE ON ledger
  BEGIN SELECT RAISE(ABORT, 'the ledger is append-only'); END;
CREATE TABLE IF NOT EXISTS statistics (
  player_id TEXT NOT NULL REFERENCES players(id),
  name TEXT NOT NULL,
  value INTEGER NOT NULL,
  PRIMARY KEY (player_id, name)
);
CREATE TABLE IF NOT EXISTS spins (
  id TEXT PRIMARY KEY,
  player_id TEXT NOT NULL REFERENCES players(id),
  day INTEGER NOT NULL,
  piece INTEGER NOT NULL,
  kind TEXT NOT NULL,
  amount INTEGER NOT NULL,
  paid INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS level_plays (
  id TEXT PRIMARY KEY,
  player_id TEXT NOT NULL REFERENCES players(id),
  started_at INTEGER NOT NULL,
  state TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS links (
  player_id TEXT PRIMARY KEY REFERENCES players(id),
  gamertag TEXT NOT NULL,
  email TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS payouts (
  id TEXT PRIMARY KEY,
  player_id TEXT NOT NULL REFERENCES players(id),
  gamertag TEXT NOT NULL,
  amount INTEGER NOT NULL,
  day INTEGER NOT NULL,
  state TEXT NOT NULL
);
)sql";

} // namespace

std::unique_ptr<GameBackendStore> GameBackendStore::Open(const std::filesystem::path& file) {
    return SqliteFile::OpenStore<GameBackendStore>(file, kSchema);
}

// Lookup and insert happen under one lock, so of two first logins with the same custom id the
// second finds the row made by the first and reports newlyCreated false.
std::optional<GameBackendPlayer> GameBackendStore::Login(std::string_view customId, bool createAccount) {
    std::lock_guard lock(mutex_);
    SqlStatement select(db_, "SELECT id FROM players WHERE custom_id = ?");
    select.Bind(1, customId);
    if (select.Row()) return GameBackendPlayer{select.Text(0), false};
    if (!createAccount) return std::nullopt;
    const std::string id = ServerCrypto::RandomHex(8);
    SqlStatement insert(db_, "INSERT INTO players (id, custom_id) VALUES (?, ?)");
    insert.Bind(1, id).Bind(2, customId);
    // The empty id is tested first, which skips Done and so leaves the insert unrun.
    if (id.empty() || !insert.Done()) return std::nullopt;
    return GameBackendPlayer{id, true};
}

bool GameBackendStore::StoreTicket(std::string_view ticket, std::string_view playFabId, std::int64_t expiresAt) {
    std::lock_guard lock(mutex_);
    SqlStatement insert(db_, "INSERT INTO tickets (ticket, player_id, expires_at) VALUES (?, ?, ?)");
    insert.Bind(1, ticket).Bind(2, playFabId).Bind(3, expiresAt);
    return insert.Done();
}

// A ticket works while its expiry lies strictly after now: issued at 1000 for 86400 seconds it
// expires at 87400, so 87399 is accepted and 87400 is not.
std::optional<std::string> GameBackendStore::PlayerOfTicket(std::string_view ticket, std::int64_t now) {
    std::lock_guard lock(mutex_);
    SqlStatement select(db_, "SELECT player_id FROM tickets WHERE ticket = ? AND expires_at > ?");
    select.Bind(1, ticket).Bind(2, now);
    if (!select.Row()) return std::nullopt;
    return select.Text(0);
}

std::optional<std::string> GameBackendStore::DisplayName(std::string_view playFabId) {
    std::lock_guard lock(mutex_);
    SqlStatement select(db_, "SELECT display_name FROM players WHERE id = ?");
    select.Bind(1, playFabId);
    // The column is NULL until a name is set, so both an unknown player and a player without a
    // name give std::nullopt.
    if (!select.Row() || select.IsNull(0)) return std::nullopt;
    return select.Text(0);
}

NameOutcome GameBackendStore::SetDisplayName(std::string_view playFabId, std::string_view name) {
    std::lock_guard lock(mutex_);
    // The column is UNIQUE with NOCASE, so "Bob" and "bob" clash when they belong to two players,
    // while a player may change the case of the own name.
    SqlStatement update(db_, "UPDATE players SET display_name = ? WHERE id = ?");
    update.Bind(1, name).Bind(2, playFabId);
    const int step = update.Step();
    if (step == SQLITE_DONE) return NameOutcome::Set;
    // The error code belongs to the connection and is replaced by the next statement, so it must
    // be read here, still under the lock.
    return sqlite3_extended_errcode(db_) == SQLITE_CONSTRAINT_UNIQUE ? NameOutcome::Taken : NameOutcome::Failed;
}

// The one way a currency changes: a ledger row and the balance, inside the caller's transaction.
bool GameBackendStore::Book(std::string_view playFabId, std::string_view currency, std::int64_t delta,
                            std::string_view reason, std::string_view reference, std::int64_t day) {
    // NULLIF turns an empty reference into NULL, which keeps entries without one, such as each
    // day's reset, out of the UNIQUE rule. The ledger row goes first: a repeated reference fails
    // here, before the balance is touched.
    SqlStatement row(db_,
                     "INSERT INTO ledger (player_id, currency, delta, reason, reference, day) "
                     "VALUES (?, ?, ?, ?, NULLIF(?, ''), ?)");
    row.Bind(1, playFabId).Bind(2, currency).Bind(3, delta).Bind(4, reason).Bind(5, reference).Bind(6, day);
    if (!row.Done()) return false;
    // Makes sure that a row exists at 0, so the update below has something to change on a player's
    // first booking.
    SqlStatement create(db_,
                        "INSERT INTO balances (player_id, currency, amount) VALUES (?, ?, 0) "
                        "ON CONFLICT(player_id, currency) DO NOTHING");
    create.Bind(1, playFabId).Bind(2, currency);
    // The balance may never go below 0: the CHECK refuses, and the caller's transaction rolls back.
    SqlStatement balance(db_, "UPDATE balances SET amount = amount + ? WHERE player_id = ? AND currency = ?");
    balance.Bind(1, delta).Bind(2, playFabId).Bind(3, currency);
    // The order of the tests is the order of execution, and the change count is that of the last
    // statement, the balance update. Exactly one changed row proves that the balance moved
    // together with the ledger.
    return create.Done() && balance.Done() && sqlite3_changes(db_) == 1;
}

// A currency never booked has no row and reads as 0.
std::int64_t GameBackendStore::BalanceLocked(std::string_view playFabId, std::string_view currency) {
    SqlStatement select(db_, "SELECT amount FROM balances WHERE player_id = ? AND currency = ?");
    select.Bind(1, playFabId).Bind(2, currency);
    return select.Row() ? select.Int(0) : 0;
}

std::int64_t GameBackendStore::Balance(std::string_view playFabId, std::string_view currency) {
    std::lock_guard lock(mutex_);
    return BalanceLocked(playFabId, currency);
}

std::map<std::string, std::int64_t> GameBackendStore::Currencies(std::string_view playFabId) {
    std::lock_guard lock(mutex_);
    // Both currencies start at 0, so the answer names them even for a player who has no balance
    // rows yet.
    std::map<std::string, std::int64_t> out{{"PT", 0}, {"SR", 0}};
    SqlStatement select(db_, "SELECT currency, amount FROM balances WHERE player_id = ?");
    select.Bind(1, playFabId);
    while (select.Row()) out[select.Text(0)] = select.Int(1);
    return out;
}

// Books the redeemed counter down to 0 once per day and notes the day. False means either that the
// day has already begun or that a statement failed.
bool GameBackendStore::StartDayLocked(std::string_view playFabId, std::int64_t today) {
    SqlStatement select(db_, "SELECT redeemed_day FROM players WHERE id = ?");
    select.Bind(1, playFabId);
    // The test is "at or after today", so a clock that goes back does not reset the counter again.
    // A new player has day 0 and thus starts the day on the first call.
    if (!select.Row() || select.Int(0) >= today) return false;
    const std::int64_t redeemed = BalanceLocked(playFabId, "SR");
    // The reset is a ledger entry like any other: 150 redeemed is booked as -150, which keeps the
    // ledger's sum equal to the balance. At 0 no entry is needed.
    if (redeemed > 0 && !Book(playFabId, "SR", -redeemed, "NEW_DAY", "", today)) return false;
    SqlStatement update(db_, "UPDATE players SET redeemed_day = ? WHERE id = ?");
    update.Bind(1, today).Bind(2, playFabId);
    return update.Done();
}

bool GameBackendStore::StartDay(std::string_view playFabId, std::int64_t today) {
    std::lock_guard lock(mutex_);
    SqlTransaction transaction(db_);
    if (!transaction.begun() || !StartDayLocked(playFabId, today)) return false;
    return transaction.Commit();
}

// Sums rewards only. Withdrawals and refunds in the same currency have other reasons, so taking
// sats out does not make room under the cap and getting them back does not use it up.
std::int64_t GameBackendStore::EarnedOn(std::string_view playFabId, std::int64_t day) {
    SqlStatement sum(db_,
                     "SELECT COALESCE(SUM(delta), 0) FROM ledger WHERE player_id = ? AND currency = 'PT' "
                     "AND reason IN ('LEVEL', 'WHEEL') AND day = ?");
    sum.Bind(1, playFabId).Bind(2, day);
    return sum.Row() ? sum.Int(0) : 0;
}

// One level play open per player: a new start closes the one before, so a
// client cannot hoard ids to spend later.
bool GameBackendStore::StartLevel(std::string_view playFabId, std::string_view levelId, std::int64_t now) {
    std::lock_guard lock(mutex_);
    SqlTransaction transaction(db_);
    if (!transaction.begun()) return false;
    // Closing and opening are one transaction: if the insert fails, the earlier play stays open.
    SqlStatement close(db_, "UPDATE level_plays SET state = 'replaced' WHERE player_id = ? AND state = 'open'");
    close.Bind(1, playFabId);
    SqlStatement insert(db_, "INSERT INTO level_plays (id, player_id, started_at, state) VALUES (?, ?, ?, 'open')");
    insert.Bind(1, levelId).Bind(2, playFabId).Bind(3, now);
    return close.Done() && insert.Done() && transaction.Commit();
}

// Pays one level play at most once. The checks only read, so a claim refused as too soon or over
// the cap leaves the play open, and the same id can be claimed again later unless a new start
// replaces it.
CreditOutcome GameBackendStore::CreditLevel(std::string_view playFabId, std::int64_t amount, std::string_view levelId,
                                            const LevelClaim& claim) {
    std::lock_guard lock(mutex_);
    SqlTransaction transaction(db_);
    if (!transaction.begun()) return CreditOutcome::Failed;
    // Asking for the player as well as the id makes another player's play look the same as one
    // that does not exist.
    SqlStatement play(db_, "SELECT started_at, state FROM level_plays WHERE id = ? AND player_id = ?");
    play.Bind(1, levelId).Bind(2, playFabId);
    if (!play.Row()) return CreditOutcome::NoSuchPlay;
    // Tested before time and cap, so a claim sent twice hears that it was paid, even if that
    // payment filled the cap. A replaced play then falls to the next test.
    if (play.Text(1) == "won") return CreditOutcome::Repeat;
    if (play.Text(1) != "open") return CreditOutcome::NoSuchPlay;
    // Started at 1000 with a floor of 30, a claim at 1020 is too soon and one at 1030 is accepted.
    // A floor of 0 lets a claim in the same second through.
    if (claim.now - play.Int(0) < claim.shortestLevelSeconds) return CreditOutcome::TooSoon;
    // The cap itself may be reached: with a cap of 100, 99 + 1 is paid and 100 + 1 is not.
    if (EarnedOn(playFabId, claim.today) + amount > claim.cap) return CreditOutcome::OverCap;
    SqlStatement won(db_, "UPDATE level_plays SET state = 'won' WHERE id = ?");
    won.Bind(1, levelId);
    // The new state and the booking are committed together, so a play is never marked won without
    // its sat. The level id as reference lets the ledger refuse a second payment too.
    if (!won.Done() || !Book(playFabId, "PT", amount, "LEVEL", levelId, claim.today)) return CreditOutcome::Failed;
    return transaction.Commit() ? CreditOutcome::Credited : CreditOutcome::Failed;
}

// Stores a spin if the player has one left today. Counting and inserting under one lock and
// transaction keeps two quick spins from both taking the last place.
SpinOutcome GameBackendStore::DrawSpin(std::string_view playFabId, const WheelSpin& spin, std::int64_t today,
                                       std::int64_t spinsPerDay) {
    std::lock_guard lock(mutex_);
    SqlTransaction transaction(db_);
    if (!transaction.begun()) return SpinOutcome::Failed;
    SqlStatement count(db_, "SELECT COUNT(*) FROM spins WHERE player_id = ? AND day = ?");
    count.Bind(1, playFabId).Bind(2, today);
    if (!count.Row()) return SpinOutcome::Failed;
    // Each stored spin counts, whatever its kind and whether or not it was paid. With 3 per day
    // the fourth finds a count of 3 and is refused; 0 per day refuses the first.
    if (count.Int(0) >= spinsPerDay) return SpinOutcome::NoSpinsLeft;
    SqlStatement insert(db_, "INSERT INTO spins (id, player_id, day, piece, kind, amount) VALUES (?, ?, ?, ?, ?, ?)");
    insert.Bind(1, spin.id).Bind(2, playFabId).Bind(3, today).Bind(4, std::int64_t{spin.piece});
    insert.Bind(5, spin.kind).Bind(6, spin.amount);
    if (!insert.Done()) return SpinOutcome::Failed;
    return transaction.Commit() ? SpinOutcome::Drawn : SpinOutcome::Failed;
}

// Pays a drawn prize at most once. The day and cap are those of the claim, so a prize drawn
// yesterday and claimed now counts towards today's earnings.
CreditOutcome GameBackendStore::CreditSpin(std::string_view playFabId, std::string_view spinId, std::int64_t amount,
                                           std::int64_t today, std::int64_t cap) {
    std::lock_guard lock(mutex_);
    SqlTransaction transaction(db_);
    if (!transaction.begun()) return CreditOutcome::Failed;
    // Only spins of kind 'Money' can be paid here; another kind gives the same answer as an
    // unknown id.
    SqlStatement spin(db_, "SELECT amount, paid FROM spins WHERE id = ? AND player_id = ? AND kind = 'Money'");
    spin.Bind(1, spinId).Bind(2, playFabId);
    // The claimed amount must equal the stored one: a claim of 50 on a spin drawn with 10 is
    // refused, not paid as 10.
    if (!spin.Row() || spin.Int(0) != amount) return CreditOutcome::NoSuchSpin;
    if (spin.Int(1) != 0) return CreditOutcome::Repeat;
    if (EarnedOn(playFabId, today) + amount > cap) return CreditOutcome::OverCap;
    // The paid flag and the booking share the transaction, so if the booking fails the spin stays
    // unpaid and can be claimed again.
    SqlStatement paid(db_, "UPDATE spins SET paid = 1 WHERE id = ?");
    paid.Bind(1, spinId);
    if (!paid.Done() || !Book(playFabId, "PT", amount, "WHEEL", spinId, today)) return CreditOutcome::Failed;
    return transaction.Commit() ? CreditOutcome::Credited : CreditOutcome::Failed;
}

// Moves the sats out of the balance and notes the payout as pending, all before the provider is
// asked. Afterwards the caller must end it with MarkPaid or RefundPayout, or leave it pending for
// a later attempt.
ReserveOutcome GameBackendStore::ReserveWithdrawal(std::string_view playFabId, std::string_view payoutId,
                                                   std::string_view gamertag, std::int64_t amount, std::int64_t today,
                                                   std::int64_t allowance) {
    std::lock_guard lock(mutex_);
    SqlTransaction transaction(db_);
    if (!transaction.begun()) return ReserveOutcome::Failed;
    // Yesterday's redeemed sum must be cleared before the allowance is checked. False is normal
    // here, since it is also the answer when the day has already begun.
    StartDayLocked(playFabId, today);
    if (BalanceLocked(playFabId, "PT") < amount) return ReserveOutcome::NotEnoughBalance;
    // With 150 redeemed and an allowance of 200, a request for 50 fits exactly and one for 51 does
    // not.
    if (BalanceLocked(playFabId, "SR") + amount > allowance) return ReserveOutcome::OverAllowance;
    // "PT" falls and "SR" rises by the same amount. Both rows can carry the same reason and payout
    // id because the ledger's UNIQUE includes the currency.
    if (!Book(playFabId, "PT", -amount, "WITHDRAW", payoutId, today)) return ReserveOutcome::Failed;
    if (!Book(playFabId, "SR", amount, "WITHDRAW", payoutId, today)) return ReserveOutcome::Failed;
    SqlStatement payout(db_,
                        "INSERT INTO payouts (id, player_id, gamertag, amount, day, state) "
                        "VALUES (?, ?, ?, ?, ?, 'pending')");
    payout.Bind(1, payoutId).Bind(2, playFabId).Bind(3, gamertag).Bind(4, amount).Bind(5, today);
    if (!payout.Done()) return ReserveOutcome::Failed;
    return transaction.Commit() ? ReserveOutcome::Reserved : ReserveOutcome::Failed;
}

// Books the refund but leaves the payout's state to RefundPayout, whose lock and transaction it
// runs in. Only a pending payout is found, so one that is paid or already refunded returns false.
bool GameBackendStore::BookPayoutRefund(std::string_view payoutId) {
    SqlStatement payout(db_, "SELECT player_id, amount, day FROM payouts WHERE id = ? AND state = 'pending'");
    payout.Bind(1, payoutId);
    if (!payout.Row()) return false;
    const std::string player = payout.Text(0);
    const std::int64_t amount = payout.Int(1);
    // Booked under the day of the payout, not the day of the refund.
    if (!Book(player, "PT", amount, "REFUND", payoutId, payout.Int(2))) return false;
    // "SR" may have been reset by a new day meanwhile; it comes down only as far as it stands.
    const std::int64_t redeemed = std::min(amount, BalanceLocked(player, "SR"));
    // After a reset "SR" may stand at 0: for a payout of 50, min(50, 0) is 0 and no second row is
    // written. Without that limit the booking would push the balance below 0 and undo the whole
    // refund.
    return redeemed == 0 || Book(player, "SR", -redeemed, "REFUND", payoutId, payout.Int(2));
}

// The sats return and the state changes in one transaction, so a payout is never refunded on the
// books while still listed as pending.
bool GameBackendStore::RefundPayout(std::string_view payoutId) {
    std::lock_guard lock(mutex_);
    SqlTransaction transaction(db_);
    if (!transaction.begun() || !BookPayoutRefund(payoutId)) return false;
    SqlStatement state(db_, "UPDATE payouts SET state = 'refunded' WHERE id = ?");
    state.Bind(1, payoutId);
    return state.Done() && transaction.Commit();
}

// The state test in the UPDATE keeps a refunded payout from turning into a paid one. With no
// matching row the statement still succeeds, so the change count tells whether anything happened.
bool GameBackendStore::MarkPaid(std::string_view payoutId) {
    std::lock_guard lock(mutex_);
    SqlStatement state(db_, "UPDATE payouts SET state = 'paid' WHERE id = ? AND state = 'pending'");
    state.Bind(1, payoutId);
    return state.Done() && sqlite3_changes(db_) == 1;
}

// Oldest first, by order of insertion. The list is a copy and the lock is free again on return, so
// the caller can wait for the provider without blocking the store.
std::vector<PendingPayout> GameBackendStore::PendingPayouts(std::string_view playFabId) {
    std::lock_guard lock(mutex_);
    SqlStatement select(db_,
                        "SELECT id, gamertag, amount FROM payouts WHERE player_id = ? AND state = 'pending' "
                        "ORDER BY rowid");
    select.Bind(1, playFabId);
    std::vector<PendingPayout> out;
    while (select.Row()) out.push_back({select.Text(0), select.Text(1), select.Int(2)});
    return out;
}

// One link per player: linking again overwrites gamertag and email. Payouts hold their own copy of
// the gamertag, so those already booked keep the old one.
bool GameBackendStore::SetLink(std::string_view playFabId, std::string_view gamertag, std::string_view email) {
    std::lock_guard lock(mutex_);
    SqlStatement upsert(db_,
                        "INSERT INTO links (player_id, gamertag, email) VALUES (?, ?, ?) ON CONFLICT(player_id) "
                        "DO UPDATE SET gamertag = excluded.gamertag, email = excluded.email");
    upsert.Bind(1, playFabId).Bind(2, gamertag).Bind(3, email);
    return upsert.Done();
}

std::optional<std::string> GameBackendStore::Gamertag(std::string_view playFabId) {
    std::lock_guard lock(mutex_);
    SqlStatement select(db_, "SELECT gamertag FROM links WHERE player_id = ?");
    select.Bind(1, playFabId);
    if (!select.Row()) return std::nullopt;
    return select.Text(0);
}

// A statistic never written reads as 0, the same as one stored with 0.
std::int64_t GameBackendStore::Statistic(std::string_view playFabId, std::string_view name) {
    std::lock_guard lock(mutex_);
    SqlStatement select(db_, "SELECT value FROM statistics WHERE player_id = ? AND name = ?");
    select.Bind(1, playFabId).Bind(2, name);
    return select.Row() ? select.Int(0) : 0;
}

// Keeps the higher value: with 500 stored, 300 changes nothing and 700 replaces it. It updates the
// row in place instead of replacing it, so the rowid that breaks ties in the ranking stays the
// same.
bool GameBackendStore::RaiseStatistic(std::string_view playFabId, std::string_view name, std::int64_t value) {
    std::lock_guard lock(mutex_);
    SqlStatement upsert(db_,
                        "INSERT INTO statistics (player_id, name, value) VALUES (?, ?, ?) "
                        "ON CONFLICT(player_id, name) DO UPDATE SET value = MAX(value, excluded.value)");
    upsert.Bind(1, playFabId).Bind(2, name).Bind(3, value);
    return upsert.Done();
}

namespace {
// Rank by value, ties by who got there first (the older row).
constexpr const char* kRanked =
    "SELECT s.player_id, COALESCE(p.display_name, ''), s.value, "
    "(SELECT COUNT(*) FROM statistics o WHERE o.name = s.name AND (o.value > s.value OR "
    "(o.value = s.value AND o.rowid < s.rowid))) AS position "
    "FROM statistics s JOIN players p ON p.id = s.player_id WHERE s.name = ? ";
} // namespace

// A position is the number of rows ahead, counted from 0, so values 90, 70 and 70 get 0, 1 and 2,
// with the older row of the two equal ones first. As no two rows share a position, pages neither
// repeat nor skip a row while the values stand still.
std::vector<LeaderboardRow> GameBackendStore::Leaderboard(std::string_view name, std::int64_t start,
                                                          std::int64_t count) {
    std::lock_guard lock(mutex_);
    SqlStatement select(db_, (std::string(kRanked) + "ORDER BY position LIMIT ? OFFSET ?").c_str());
    select.Bind(1, name).Bind(2, count).Bind(3, start);
    std::vector<LeaderboardRow> rows;
    while (select.Row()) rows.push_back({select.Text(0), select.Text(1), select.Int(2), select.Int(3)});
    return rows;
}

// Uses the same ranking query for one player, so the position counts against all rows of the
// statistic and matches the one in Leaderboard.
std::optional<LeaderboardRow> GameBackendStore::PlayerRow(std::string_view playFabId, std::string_view name) {
    std::lock_guard lock(mutex_);
    SqlStatement select(db_, (std::string(kRanked) + "AND s.player_id = ?").c_str());
    select.Bind(1, name).Bind(2, playFabId);
    if (!select.Row()) return std::nullopt;
    return LeaderboardRow{select.Text(0), select.Text(1), select.Int(2), select.Int(3)};
}

// Adds up the ledger on its own, without looking at balances. Since Book writes both, the sum
// should equal Balance for the same player and currency, which makes this a cross-check.
std::int64_t GameBackendStore::LedgerSum(std::string_view playFabId, std::string_view currency) {
    std::lock_guard lock(mutex_);
    SqlStatement sum(db_, "SELECT COALESCE(SUM(delta), 0) FROM ledger WHERE player_id = ? AND currency = ?");
    sum.Bind(1, playFabId).Bind(2, currency);
    return sum.Row() ? sum.Int(0) : 0;
}
