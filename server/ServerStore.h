#pragma once
// The services' storage: accounts and the append-only points ledger, behind
// one interface with two engines. SQLite (one file in the data folder) is the
// default; PostgreSQL ("postgresql://..." as the database) lets several server
// processes share one player base. Every money change is one transaction that
// holds the account's lock while it checks and writes, and every statement
// binds its values: no outside text is ever part of the SQL.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct Account {
    std::int64_t id = 0;
    std::string email;
    std::string passwordHash;
    std::string referralCode;
    bool blocked = false;
};

// One ledger line as the credit rules allowed it.
struct LedgerEntry {
    std::int64_t accountId = 0;
    std::int64_t amount = 0;
    std::string type;
    std::string signature; // credited to one account only: the first that posted it
    std::string reportId;  // the client's id; empty for reports that carry none
    std::int64_t timestampMs = 0;
    std::string onceKey; // at most one line per (account, onceKey); empty: no such limit
};

enum class CreditResult {
    Credited,
    Repeat,         // this account already has this report: nothing added
    SignatureTaken, // another account was credited this signature first
    OnceUsed,       // the once-only allowance (a day's reward) is used up
    Overdrawn,      // the balance would go below zero
    Failed,
};

// A withdrawal's payout to an exchange, recorded with the debit that pays for it.
struct Payout {
    std::int64_t id = 0;
    std::int64_t accountId = 0;
    std::string requestKey; // the signed request's signature: one payout per request
    std::string address;
    std::string symbol;
    std::string market;
    std::int64_t coins = 0; // what the ledger gave for it: the whole balance
    double rate = 0;        // the currency's price in US dollars when it was asked for
    std::string status;     // "pending", then "completed" or "failed"
    std::string exchangeId; // the exchange's transaction id, once it answered one
    std::int64_t createdAt = 0;
};

struct WithdrawalAsk {
    std::int64_t accountId = 0;
    std::string requestKey;
    std::string address;
    std::string symbol;
    std::string market;
    double rate = 0;
    std::int64_t minimumCoins = 0;
    std::int64_t timestampMs = 0;
};

enum class WithdrawResult { Recorded, Repeat, BelowMinimum, KeyTaken, Failed };

struct WithdrawOutcome {
    WithdrawResult result = WithdrawResult::Failed;
    Payout payout;
};

// One ledger line as the operator's ledger command shows it.
struct LedgerLine {
    std::int64_t amount = 0;
    std::string type;
    std::string note; // a support grant's reason
    std::int64_t createdAt = 0;
};

// A referral reward line of the ledger with the invitee it was paid for.
struct ReferralReward {
    std::int64_t amount = 0;
    std::string inviteeEmail;
    // The player's history also lists the operator's support grants, with their reason.
    std::string type = "REFERRAL";
    std::string note;
};

// What a registration with a friend's code did for the friend.
enum class ReferralOutcome { Paid, AlreadyPaid, NoCode, UnknownCode, SelfReferral, ReferrerBlocked, NoReward, Failed };

// A new account with the reward of the friend whose code it was registered
// with: both are written in one transaction, or neither is.
struct Registration {
    std::string email;
    std::string passwordHash;
    std::string referredBy;  // the friend's code; empty: none
    std::int64_t reward = 0; // coins the friend earns; 0: none
    std::string rewardType = "REFERRAL";
    std::int64_t timestampMs = 0;
};

enum class RegisterResult { Created, EmailTaken, Failed };

struct RegisterOutcome {
    RegisterResult result = RegisterResult::Failed;
    std::optional<Account> account;                     // when Created
    ReferralOutcome referral = ReferralOutcome::Failed; // what the friend got, when Created
};

class ServerStore {
public:
    // database: empty for the SQLite file in dataFolder, a path ending in
    // ".sqlite", or a "postgresql://" / "postgres://" connection address.
    static std::unique_ptr<ServerStore> Open(const std::string& database, const std::filesystem::path& dataFolder);
    static bool IsPostgresAddress(std::string_view database);

    virtual ~ServerStore() = default;

    // The account and the friend's reward in one transaction. The friend is
    // looked up and checked inside it (the code's owner, not the new account
    // itself, not blocked), so a stop part way leaves neither, and a reward
    // refused is never mistaken for one lost.
    virtual RegisterOutcome Register(const Registration& registration) = 0;
    // An account that pays no friend anything.
    std::optional<Account> CreateAccount(std::string_view email, std::string_view passwordHash,
                                         std::string_view referredBy) {
        return Register({std::string(email), std::string(passwordHash), std::string(referredBy), 0, {}, 0}).account;
    }
    // Why the code's owner earns nothing for the invitee; none: the reward is due.
    static std::optional<ReferralOutcome> RefusedReferral(const Registration& registration,
                                                          const std::optional<Account>& referrer,
                                                          const Account& invitee);
    // A reward line's signature names the invitee, so one invitee pays once.
    static std::string ReferralSignature(std::int64_t inviteeId) { return "referral:" + std::to_string(inviteeId); }
    virtual std::optional<Account> FindByEmail(std::string_view email) = 0;
    virtual std::optional<Account> FindById(std::int64_t id) = 0;
    virtual bool ReferralCodeExists(std::string_view code) = 0;
    // False when there is no such account.
    virtual bool SetBlocked(std::string_view email, bool blocked) = 0;

    // Adds the line in one transaction, or tells why not.
    virtual CreditResult Credit(const LedgerEntry& entry) = 0;
    // The sum of the account's ledger lines; none when the storage failed.
    virtual std::optional<std::int64_t> Total(std::int64_t accountId) = 0;

    // Withdrawals (exchange/PayoutRoutes): in one transaction the whole balance
    // is debited and its payout recorded; the same request key pays once.
    virtual WithdrawOutcome Withdraw(const WithdrawalAsk& ask) = 0;
    virtual std::vector<Payout> Payouts(std::int64_t accountId) = 0; // newest first
    virtual std::vector<Payout> PendingPayouts() = 0;
    virtual bool SetExchangeId(std::int64_t payoutId, std::string_view exchangeId) = 0;
    // Moves a pending payout to "completed" or "failed"; a failed payout's
    // coins go back to the ledger in the same transaction, once.
    virtual bool SettlePayout(std::int64_t payoutId, std::string_view status) = 0;
    // The operator's support grant: a ledger line with its reason.
    virtual CreditResult Grant(std::int64_t accountId, std::int64_t amount, std::string_view reason) = 0;
    virtual std::vector<LedgerLine> Lines(std::int64_t accountId) = 0; // oldest first

    // Referrals: the account behind a code, the accounts registered with a
    // code (oldest first), and the reward lines paid to an account (newest
    // first, a page of them).
    virtual std::optional<Account> FindByReferralCode(std::string_view code) = 0;
    virtual std::vector<Account> ReferredBy(std::string_view code) = 0;
    virtual std::vector<ReferralReward> ReferralRewards(std::int64_t accountId, int offset, int limit) = 0;
};
