#pragma once
// The payment provider's own records: authorisation codes (single use, with
// a lifetime), access tokens, and the payments made to gamertags.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sqlite/SqliteFile.h"

struct AuthorisationCode {
    std::string clientId;
    std::string redirectUri;
    std::string challenge;
    std::string gamertag;
    std::int64_t expiresAt = 0;
};

struct ZbdPayment {
    std::string id;
    std::string internalId;
    std::string gamertag;
    std::int64_t amountMsats = 0;
    std::string description;
};

class ZbdStore {
public:
    static std::unique_ptr<ZbdStore> Open(const std::filesystem::path& file);

    bool AddCode(std::string_view code, const AuthorisationCode& record);
    // Takes the code out of use in the same step as reading it, so a second
    // exchange of the same code finds nothing, whatever the first one's fate.
    std::optional<AuthorisationCode> UseCode(std::string_view code);

    bool AddToken(std::string_view token, std::string_view gamertag, std::int64_t expiresAt);
    std::optional<std::string> GamertagOfToken(std::string_view token, std::int64_t now);

    // Once per internal id: a repeat answers the payment first recorded.
    std::optional<ZbdPayment> RecordPayment(const ZbdPayment& payment);
    std::vector<ZbdPayment> Payments(std::string_view gamertag);

private:
    friend class SqliteFile;
    explicit ZbdStore(SqliteFile file) : file_(std::move(file)), db_(file_.db()) {}
    std::optional<ZbdPayment> PaymentByInternalId(std::string_view internalId);
    SqliteFile file_;
    sqlite3* db_;
    std::mutex mutex_;
};
