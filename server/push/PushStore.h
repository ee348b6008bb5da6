#pragma once
// The push module's SQLite file beside the backend's: each account's push
// token and switch, its message inbox, the device tokens handed out and the
// messages waiting for delivery to a device. Separate processes (the server
// and the notify command) share it; every statement binds its values.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sqlite/SqliteFile.h"

struct InboxMessage {
    std::int64_t id = 0;
    std::int64_t accountId = 0;
    std::string subject;
    std::string message;
    bool isRead = false;
    std::string createdAt; // ISO 8601, UTC
    std::string updatedAt;
};

struct PushDelivery {
    std::int64_t id = 0;
    std::string title;
    std::string body;
    std::int64_t messageId = 0;
};

struct PushSwitch {
    std::string token;
    bool on = false;
};

class PushStore {
public:
    static constexpr const char* kFileName = "push.sqlite";

    static std::unique_ptr<PushStore> Open(const std::filesystem::path& dataFolder);
    PushStore(const PushStore&) = delete;
    PushStore& operator=(const PushStore&) = delete;

    bool SetSwitch(std::int64_t accountId, std::string_view token, bool on);
    PushSwitch Switch(std::int64_t accountId);

    std::optional<std::int64_t> AddMessage(std::int64_t accountId, std::string_view subject, std::string_view message);
    std::vector<InboxMessage> Messages(std::int64_t accountId);
    // False when the account has no such message.
    bool MarkRead(std::int64_t accountId, std::int64_t messageId);

    // A new device token, empty on failure.
    std::string NewDevice();
    bool DeviceExists(std::string_view token);
    bool Queue(std::string_view deviceToken, std::string_view title, std::string_view body, std::int64_t messageId);
    // Takes what waits for the device: each delivery is handed out once.
    std::vector<PushDelivery> TakeDeliveries(std::string_view deviceToken);

private:
    friend class SqliteFile;
    explicit PushStore(SqliteFile file) : file_(std::move(file)), db_(file_.db()) {}

    SqliteFile file_;
    sqlite3* db_;
    std::mutex mutex_;
};
