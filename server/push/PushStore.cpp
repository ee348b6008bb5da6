#include "push/PushStore.h"

#include <sqlite3.h>

#include "ServerCrypto.h"

namespace {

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

class Statement {
public:
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, std::string_view text) {
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int index, std::int64_t value) {
        sqlite3_bind_int64(stmt_, index, value);
        return *this;
    }
    int Step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
    std::int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
    std::string Text(int column) const {
        const auto* text = sqlite3_column_text(stmt_, column);
        return text ? reinterpret_cast<const char*>(text) : "";
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

} // namespace

std::unique_ptr<PushStore> PushStore::Open(const std::filesystem::path& dataFolder) {
    sqlite3* db = nullptr;
    if (sqlite3_open((dataFolder / kFileName).c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 5000); // the notify command may write at the same time
    std::unique_ptr<PushStore> store(new PushStore(db));
    if (!store->CreateSchema()) return nullptr;
    return store;
}

PushStore::~PushStore() { sqlite3_close(db_); }

bool PushStore::CreateSchema() { return sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool PushStore::SetSwitch(std::int64_t accountId, std::string_view token, bool on) {
    std::lock_guard lock(mutex_);
    Statement statement(db_,
                        "INSERT INTO push_switch(account_id, fcm_token, is_notification) VALUES(?1, ?2, ?3) "
                        "ON CONFLICT(account_id) DO UPDATE SET fcm_token = ?2, is_notification = ?3");
    return statement.Bind(1, accountId).Bind(2, token).Bind(3, std::int64_t{on}).Step() == SQLITE_DONE;
}

PushSwitch PushStore::Switch(std::int64_t accountId) {
    std::lock_guard lock(mutex_);
    Statement statement(db_, "SELECT fcm_token, is_notification FROM push_switch WHERE account_id = ?1");
    if (statement.Bind(1, accountId).Step() != SQLITE_ROW) return {};
    return {statement.Text(0), statement.Int(1) != 0};
}

std::optional<std::int64_t> PushStore::AddMessage(std::int64_t accountId, std::string_view subject,
                                                  std::string_view message) {
    std::lock_guard lock(mutex_);
    Statement statement(db_, "INSERT INTO inbox(account_id, subject, message) VALUES(?1, ?2, ?3)");
    if (statement.Bind(1, accountId).Bind(2, subject).Bind(3, message).Step() != SQLITE_DONE) return std::nullopt;
    return sqlite3_last_insert_rowid(db_);
}

std::vector<InboxMessage> PushStore::Messages(std::int64_t accountId) {
    std::lock_guard lock(mutex_);
    Statement statement(db_,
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
    Statement statement(db_,
                        "UPDATE inbox SET is_read = 1, updated_at = strftime('%Y-%m-%dT%H:%M:%fZ','now') "
                        "WHERE id = ?1 AND account_id = ?2");
    return statement.Bind(1, messageId).Bind(2, accountId).Step() == SQLITE_DONE && sqlite3_changes(db_) == 1;
}

std::string PushStore::NewDevice() {
    const std::string token = ServerCrypto::Base64Url(ServerCrypto::RandomBytes(24));
    if (token.empty()) return {};
    std::lock_guard lock(mutex_);
    Statement statement(db_, "INSERT INTO devices(token) VALUES(?1)");
    return statement.Bind(1, token).Step() == SQLITE_DONE ? token : std::string{};
}

bool PushStore::DeviceExists(std::string_view token) {
    std::lock_guard lock(mutex_);
    Statement statement(db_, "SELECT 1 FROM devices WHERE token = ?1");
    return statement.Bind(1, token).Step() == SQLITE_ROW;
}

bool PushStore::Queue(std::string_view deviceToken, std::string_view title, std::string_view body,
                      std::int64_t messageId) {
    std::lock_guard lock(mutex_);
    Statement statement(db_, "INSERT INTO deliveries(device_token, title, body, message_id) VALUES(?1, ?2, ?3, ?4)");
    return statement.Bind(1, deviceToken).Bind(2, title).Bind(3, body).Bind(4, messageId).Step() == SQLITE_DONE;
}

std::vector<PushDelivery> PushStore::TakeDeliveries(std::string_view deviceToken) {
    std::lock_guard lock(mutex_);
    std::vector<PushDelivery> taken;
    sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    {
        Statement select(db_,
                         "SELECT id, title, body, message_id FROM deliveries "
                         "WHERE device_token = ?1 AND delivered = 0 ORDER BY id");
        select.Bind(1, deviceToken);
        while (select.Step() == SQLITE_ROW)
            taken.push_back({select.Int(0), select.Text(1), select.Text(2), select.Int(3)});
        Statement mark(db_, "UPDATE deliveries SET delivered = 1 WHERE device_token = ?1 AND delivered = 0");
        mark.Bind(1, deviceToken).Step();
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        taken.clear();
    }
    return taken;
}
