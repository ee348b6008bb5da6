#pragma once
// The storage on a PostgreSQL database, for several server processes behind a
// load balancer. A money change is one transaction that first locks the
// account's row (SELECT ... FOR UPDATE), so changes of one account from any
// process run one after another; the unique constraints stay the last word,
// and a change that meets one is checked again from the start.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ServerStore.h"

struct pg_conn;

class PostgresStore final : public ServerStore {
public:
    static constexpr std::size_t kConnections = 8;

    static std::unique_ptr<PostgresStore> Open(const std::string& address);
    ~PostgresStore() override;
    PostgresStore(const PostgresStore&) = delete;
    PostgresStore& operator=(const PostgresStore&) = delete;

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

    // Withdrawals and payouts: the payouts table beside the ledger.
    WithdrawOutcome Withdraw(const WithdrawalAsk& ask) override;
    std::vector<Payout> Payouts(std::int64_t accountId) override;
    std::vector<Payout> PendingPayouts() override;
    bool SetExchangeId(std::int64_t payoutId, std::string_view exchangeId) override;
    bool SettlePayout(std::int64_t payoutId, std::string_view status) override;
    CreditResult Grant(std::int64_t accountId, std::int64_t amount, std::string_view reason) override;
    std::vector<LedgerLine> Lines(std::int64_t accountId) override;

    // One connection lent to one caller at a time.
    class Lease;

private:
    explicit PostgresStore(std::string address) : address_(std::move(address)) {}
    bool CreateSchema();
    pg_conn* Borrow();
    void GiveBack(pg_conn* connection);

    std::string address_;
    std::vector<pg_conn*> idle_;
    std::size_t opened_ = 0;
    std::mutex mutex_;
    std::condition_variable returned_;
};
