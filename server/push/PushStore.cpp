/*
 * Keeps push switches, inbox messages, device tokens and pending deliveries in SQLite tables. A
 * message travels through two of them: AddMessage stores it in the inbox and returns its id, Queue
 * writes a delivery that refers to that id, and TakeDeliveries later collects it for the device.
 * The methods share one connection, and each holds the mutex while using it, so threads cannot mix
 * their statements. None of them calls another, which matters because the mutex is not recursive.
 */
#include "push/PushStore.h"

#include "ServerCrypto.h"

namespace {

// Every statement can be run again on an existing file, as IF NOT EXISTS leaves present tables
// alone; a changed column here therefore does not alter a table already created. WAL mode lets one
// process read while another writes.
constexpr const char* kSchema = R"sql(
PRAGMA journal_mode = WAL;
CREATE TABLE IF NOT EXISTS push_switch (
  account_id INTEGER PRIMARY KEY,
  fcm_token TEXT NOT NULL DEFAULT '',
  is_notification INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS inbox (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL,
  subject TEXT NOT NULL,
  message TEXT NOT NULL,
  is_read INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
  updated_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now'))
);
CREATE INDEX IF NOT EXISTS inbox_account ON inbox(account_id);
CREATE TABLE IF NOT EXISTS devices (
  token TEXT PRIMARY KEY,
  created_at INTEGER NOT NULL DEFAULT (strftime('%s','now'))
);
CREATE TABLE IF NOT EXISTS deliveries (
  id INTEGER PRIMARY KEY,
  device_token TEXT NOT NULL,
  title TEXT NOT NULL,
  body TEXT NOT NULL,
  message_id INTEGER NOT NULL,
  delivered INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS deliveries_device ON deliveries(device_token, delivered);
)sql";

} // namespace

// The file waits for the notify command, which may write at the same time.
std::unique_ptr<PushStore> PushStore::Open(const std::filesystem::path& dataFolder) {
    return SqliteFile::OpenStore<PushStore>(dataFolder / kFileName, kSchema);
}

bool PushStore::SetSwitch(std::int64_t accountId, std::string_view token, bool on) {
    std::lock_guard lock(mutex_);
    // One row per account: the first call inserts it, later calls hit the primary key and
    // overwrite both values, so the previous device token is replaced.
    SqlStatement statement(db_,
                           "INSERT INTO push_switch(account_id, fcm_token, is_notification) VALUES(?1, ?2, ?3) "
                           "ON CONFLICT(account_id) DO UPDATE SET fcm_token = ?2, is_notification = ?3");
    return statement.Bind(1, accountId).Bind(2, token).Bind(3, std::int64_t{on}).Step() == SQLITE_DONE;
}

PushSwitch PushStore::Switch(std::int64_t accountId) {
    std::lock_guard lock(mutex_);
    SqlStatement statement(db_, "SELECT fcm_token, is_notification FROM push_switch WHERE account_id = ?1");
    // An account that never saved a switch has no row and reads as off with an empty token.
    if (statement.Bind(1, accountId).Step() != SQLITE_ROW) return {};
    return {statement.Text(0), statement.Int(1) != 0};
}

std::optional<std::int64_t> PushStore::AddMessage(std::int64_t accountId, std::string_view subject,
                                                  std::string_view message) {
    std::lock_guard lock(mutex_);
    SqlStatement statement(db_, "INSERT INTO inbox(account_id, subject, message) VALUES(?1, ?2, ?3)");
    if (statement.Bind(1, accountId).Bind(2, subject).Bind(3, message).Step() != SQLITE_DONE) return std::nullopt;
    // The row id belongs to the connection, not to the statement, so it must be read under the
    // same lock as the insert; another thread's insert in between would change it.
    return sqlite3_last_insert_rowid(db_);
}

std::vector<InboxMessage> PushStore::Messages(std::int64_t accountId) {
    std::lock_guard lock(mutex_);
    SqlStatement statement(db_,
                           "SELECT id, subject, message, is_read, created_at, updated_at FROM inbox "
                           "WHERE account_id = ?1 ORDER BY id DESC");
    statement.Bind(1, accountId);
    std::vector<InboxMessage> messages;
    while (statement.Step() == SQLITE_ROW)
        messages.push_back({statement.Int(0), accountId, statement.Text(1), statement.Text(2), statement.Int(3) != 0,
                            statement.Text(4), statement.Text(5)});
    return messages;
}

bool PushStore::MarkRead(std::int64_t accountId, std::int64_t messageId) {
    std::lock_guard lock(mutex_);
    SqlStatement statement(db_,
                           "UPDATE inbox SET is_read = 1, updated_at = strftime('%Y-%m-%dT%H:%M:%fZ','now') "
                           "WHERE id = ?1 AND account_id = ?2");
    // An UPDATE that matches no row also ends in SQLITE_DONE, so the change count is what tells a
    // foreign or unknown id apart. Marking a read message again still changes one row and returns
    // true.
    return statement.Bind(1, messageId).Bind(2, accountId).Step() == SQLITE_DONE && sqlite3_changes(db_) == 1;
}

std::string PushStore::NewDevice() {
    // 24 bytes encode to 32 characters, as each three bytes become four.
    const std::string token = ServerCrypto::Base64Url(ServerCrypto::RandomBytes(24));
    if (token.empty()) return {};
    std::lock_guard lock(mutex_);
    SqlStatement statement(db_, "INSERT INTO devices(token) VALUES(?1)");
    // The token is returned just when its row was stored, so a caller never gets one that
    // DeviceExists would not know.
    return statement.Bind(1, token).Step() == SQLITE_DONE ? token : std::string{};
}

bool PushStore::DeviceExists(std::string_view token) {
    std::lock_guard lock(mutex_);
    SqlStatement statement(db_, "SELECT 1 FROM devices WHERE token = ?1");
    return statement.Bind(1, token).Step() == SQLITE_ROW;
}

bool PushStore::Queue(std::string_view deviceToken, std::string_view title, std::string_view body,
                      std::int64_t messageId) {
    std::lock_guard lock(mutex_);
    SqlStatement statement(db_, "INSERT INTO deliveries(device_token, title, body, message_id) VALUES(?1, ?2, ?3, ?4)");
    return statement.Bind(1, deviceToken).Bind(2, title).Bind(3, body).Bind(4, messageId).Step() == SQLITE_DONE;
}

std::vector<PushDelivery> PushStore::TakeDeliveries(std::string_view deviceToken) {
    std::lock_guard lock(mutex_);
    // Reading and marking belong to one transaction so that they concern the same rows: the UPDATE
    // repeats the condition of the SELECT rather than listing ids, and a delivery queued between
    // the two would otherwise be marked without being returned.
    SqlTransaction transaction(db_);
    if (!transaction.begun()) return {};
    std::vector<PushDelivery> taken;
    {
        SqlStatement select(db_,
                            "SELECT id, title, body, message_id FROM deliveries "
                            "WHERE device_token = ?1 AND delivered = 0 ORDER BY id");
        select.Bind(1, deviceToken);
        while (select.Row()) taken.push_back({select.Int(0), select.Text(1), select.Text(2), select.Int(3)});
        SqlStatement mark(db_, "UPDATE deliveries SET delivered = 1 WHERE device_token = ?1 AND delivered = 0");
        mark.Bind(1, deviceToken).Step();
    }
    // The inner block ends both statements before the commit. If it fails, the collected rows are
    // dropped, because their marks were not stored and returning them could deliver them twice.
    if (!transaction.Commit()) return {};
    return taken;
}
