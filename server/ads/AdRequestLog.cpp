/*
 * Keeps a SQLite record of served ads and their events, and decides when a reward may be paid. An
 * ad moves from Serve through Track's "start" and "complete" to ClaimReward, which pays only if
 * the completion was stored. The public methods that use the database take the mutex and then call
 * private helpers that expect it to be held.
 */
#include "ads/AdRequestLog.h"

#include "sqlite/SqlStatement.h"

namespace {

// started_at_ms stays NULL until the first start event, which is how an ad never seen starting is
// told apart. The paired key of ad_events keeps one row per event however often it is reported.
constexpr const char* kSchema = R"sql(
PRAGMA journal_mode = WAL;
CREATE TABLE IF NOT EXISTS served_ads (
  request TEXT PRIMARY KEY,
  unit TEXT NOT NULL,
  kind TEXT NOT NULL,
  min_watch_ms INTEGER NOT NULL,
  started_at_ms INTEGER,
  reward_granted INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS ad_events (
  request TEXT NOT NULL,
  event TEXT NOT NULL,
  PRIMARY KEY (request, event)
);
)sql";

} // namespace

std::unique_ptr<AdRequestLog> AdRequestLog::Open(const std::filesystem::path& dataFolder) {
    return SqliteFile::OpenStore<AdRequestLog>(dataFolder / kFileName, kSchema);
}

// Wall-clock milliseconds: a watch begun before a restart is still measured after it.
std::int64_t AdRequestLog::NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

bool AdRequestLog::IsRewardedKind(const std::string& kind) {
    return kind == "rewarded" || kind == "rewarded_interstitial";
}

bool AdRequestLog::Serve(const std::string& request, const std::string& unit, const std::string& kind,
                         double minWatchSeconds) {
    std::lock_guard lock(mutex_);
    SqlStatement insert(db_,
                        "INSERT OR IGNORE INTO served_ads (request, unit, kind, min_watch_ms) VALUES (?, ?, ?, ?)");
    insert.Bind(1, request).Bind(2, unit).Bind(3, kind).Bind(4, static_cast<std::int64_t>(minWatchSeconds * 1000.0));
    // An ignored duplicate is no SQL error, so the change count is what reveals it: 0 rows means
    // the id was already taken.
    if (!insert.Done() || sqlite3_changes(db_) != 1) return false;
    ForgetTheOldest();
    return true;
}

// Skips the newest 20000 ads and removes the next one and all older. With 20001 rows exactly one
// goes; with 20000 or fewer the query finds no row and nothing is deleted.
void AdRequestLog::ForgetTheOldest() {
    std::string last;
    {
        SqlStatement oldest(db_, "SELECT request FROM served_ads ORDER BY rowid DESC LIMIT 1 OFFSET ?");
        if (!oldest.Bind(1, kMostRemembered).Row()) return;
        last = oldest.Text(0);
    }
    // Events must go first, since this query finds them through the served_ads rows that the next
    // statement deletes.
    SqlStatement events(db_,
                        "DELETE FROM ad_events WHERE request IN (SELECT request FROM served_ads WHERE rowid <= "
                        "(SELECT rowid FROM served_ads WHERE request = ?))");
    events.Bind(1, last).Done();
    SqlStatement ads(db_, "DELETE FROM served_ads WHERE rowid <= (SELECT rowid FROM served_ads WHERE request = ?)");
    ads.Bind(1, last).Done();
}

bool AdRequestLog::Known(const std::string& request) {
    SqlStatement known(db_, "SELECT 1 FROM served_ads WHERE request = ?");
    return known.Bind(1, request).Row();
}

// Takes no lock itself: the callers already hold the mutex, and locking a std::mutex twice on one
// thread is undefined.
bool AdRequestLog::HasEvent(const std::string& request, const std::string& event) {
    SqlStatement find(db_, "SELECT 1 FROM ad_events WHERE request = ? AND event = ?");
    return find.Bind(1, request).Bind(2, event).Row();
}

// A completion only counts for an ad seen starting at least its running time before.
bool AdRequestLog::CompletionCounts(const std::string& request, std::int64_t now) {
    SqlStatement ad(db_, "SELECT started_at_ms, min_watch_ms FROM served_ads WHERE request = ?");
    if (!ad.Bind(1, request).Row() || ad.IsNull(0)) return false;
    // For an ad of 15000 ms started at 10000, a completion at 24999 is refused and one at 25000
    // counts.
    return now - ad.Int(0) >= ad.Int(1);
}

bool AdRequestLog::Track(const std::string& request, const std::string& event) {
    std::lock_guard lock(mutex_);
    if (!Known(request)) return false;
    const std::int64_t now = NowMs();
    if (event == "complete" && !CompletionCounts(request, now)) return false;
    SqlTransaction transaction(db_);
    // Only the first start sets the time; a repeated one matches no row and leaves the waiting
    // period as it was. The time and the event row are committed together.
    if (event == "start") {
        SqlStatement started(db_,
                             "UPDATE served_ads SET started_at_ms = ? WHERE request = ? AND started_at_ms IS NULL");
        if (!started.Bind(1, now).Bind(2, request).Done()) return false;
    }
    SqlStatement insert(db_, "INSERT OR IGNORE INTO ad_events (request, event) VALUES (?, ?)");
    if (!insert.Bind(1, request).Bind(2, event).Done()) return false;
    return transaction.Commit();
}

bool AdRequestLog::Completed(const std::string& request) {
    std::lock_guard lock(mutex_);
    return HasEvent(request, "complete");
}

// The order of the checks decides the answer: an unknown ad, then a kind without reward, then a
// missing completion, then a reward already paid.
AdRequestLog::Claim AdRequestLog::ClaimReward(const std::string& request) {
    std::lock_guard lock(mutex_);
    SqlTransaction transaction(db_);
    if (!transaction.begun()) return Claim::Failed;
    std::string kind;
    bool granted = false;
    {
        SqlStatement ad(db_, "SELECT kind, reward_granted FROM served_ads WHERE request = ?");
        if (!ad.Bind(1, request).Row()) return Claim::Unknown;
        kind = ad.Text(0);
        granted = ad.Int(1) != 0;
    }
    if (!IsRewardedKind(kind)) return Claim::NotRewarded;
    if (!HasEvent(request, "complete")) return Claim::NotCompleted;
    if (granted) return Claim::AlreadyGranted;
    // The condition and the change count make this update the deciding step: it must flip exactly
    // one row from 0 to 1. Granted is returned only after the commit succeeds, so a caller never
    // pays for a mark that wasn't stored.
    SqlStatement mark(db_, "UPDATE served_ads SET reward_granted = 1 WHERE request = ? AND reward_granted = 0");
    if (!mark.Bind(1, request).Done() || sqlite3_changes(db_) != 1) return Claim::Failed;
    return transaction.Commit() ? Claim::Granted : Claim::Failed;
}
