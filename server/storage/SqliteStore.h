#pragma once
// The storage on one SQLite file (WAL). A money change is one IMMEDIATE
// transaction: it takes the write lock before it reads, so two changes never
// check the same balance. Old files gain the report-id columns on open.
#include <filesystem>
#include <memory>
#include <mutex>

#include "ServerStore.h"

struct sqlite3;

class SqliteStore final : public ServerStore {
public:
    static std::unique_ptr<SqliteStore> Open(const std::filesystem::path& file);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    RegisterOutcome Register(const Registration& registration) override;
    std::optional<Account> FindByEmail(std::string_view email) override;
    std::optional<Account> FindById(std::int64_t id) override;
    bool ReferralCodeExists(std::string_view code) override;
    bool SetBlocked(std::string_view email, bool blocked) override;

    CreditResult Credit(const LedgerEntry& entry) override;
    std::optional<std::int64_t> Total(std::int64_t accountId) override;
    std::optional<Account> FindByReferralCode(std::string_view code) override;
    std::vector<Account> ReferredBy(std::string_view code) override;
    std::vector<ReferralReward> ReferralRewards(std::int64_t accountId, int offset, int limit) override;

    // Withdrawals and payouts (storage/SqlitePayouts.cpp).
    WithdrawOutcome Withdraw(const WithdrawalAsk& ask) override;
    std::vector<Payout> Payouts(std::int64_t accountId) override;
    std::vector<Payout> PendingPayouts() override;
    bool SetExchangeId(std::int64_t payoutId, std::string_view exchangeId) override;
    bool SettlePayout(std::int64_t payoutId, std::string_view status) override;
    CreditResult Grant(std::int64_t accountId, std::int64_t amount, std::string_view reason) override;
    std::vector<LedgerLine> Lines(std::int64_t accountId) override;

private:
    bool CreatePayoutSchema();
    WithdrawOutcome RecordWithdrawal(const WithdrawalAsk& ask);
    explicit SqliteStore(sqlite3* db) : db_(db) {}
    bool CreateSchema();
    bool Execute(const char* sql);
    CreditResult CheckAndInsert(const LedgerEntry& entry);
    RegisterOutcome InsertAccount(const Registration& registration, const std::string& code);
    ReferralOutcome PayReferrer(const Registration& registration, const Account& invitee);
    std::optional<std::int64_t> SumLocked(std::int64_t accountId);

    sqlite3* db_;
    std::mutex mutex_; // the HTTP server answers on several threads
};
