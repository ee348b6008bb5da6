#pragma once
// The server's one SQLite file: accounts and the append-only points ledger.
// A score report is one ledger row keyed by its signature, so a repeat of a
// report can never add a second row. Every statement binds its values; no
// outside text is ever part of the SQL.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;

struct Account {
    std::int64_t id = 0;
    std::string email;
    std::string passwordHash;
    std::string referralCode;
    bool blocked = false;
};

enum class CreditResult { Credited, Repeat, Failed, Refused };

class ServerStore {
public:
    static std::unique_ptr<ServerStore> Open(const std::filesystem::path& file);
    ~ServerStore();
    ServerStore(const ServerStore&) = delete;
    ServerStore& operator=(const ServerStore&) = delete;

    std::optional<Account> CreateAccount(std::string_view email, std::string_view passwordHash,
                                         std::string_view referredBy);
    std::optional<Account> FindByEmail(std::string_view email);
    std::optional<Account> FindById(std::int64_t id);
    bool ReferralCodeExists(std::string_view code);
    // False when there is no such account.
    bool SetBlocked(std::string_view email, bool blocked);

    CreditResult Credit(std::int64_t accountId, std::int32_t amount, std::string_view type,
                        std::string_view signature, std::int64_t timestampMs);
    // The same, for a kind credited at most once per account and day (the
    // server's day number): a second report of that day is Refused. One transaction.
    CreditResult CreditOncePerDay(std::int64_t accountId, std::int32_t amount, std::string_view type,
                                  std::string_view signature, std::int64_t timestampMs, int day);
    std::int64_t Total(std::int64_t accountId);

private:
    explicit ServerStore(sqlite3* db) : db_(db) {}
    bool CreateSchema();

    sqlite3* db_;
    std::mutex mutex_;  // the HTTP server answers on several threads
};
