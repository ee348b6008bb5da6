#pragma once
// The REST backend's calls: register, log in, forgotten password, post a
// signed score, read the point total. Every refusal is one of ErrorReplies.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "ErrorReplies.h"
#include "ScoreVerifier.h"
#include "ServerStore.h"
#include "TokenSigner.h"
#include "ledger/CreditRules.h"
#include "limits/AuthThrottle.h"

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

class GoogleLogin;
class PushStore;
class WinVerification;
class PurchaseVerifier;
class ReferralProgram;

class BackendRoutes {
public:
    // The server's clock: the report window, the server day of once-a-day
    // allowances, the time named in replies. Default: this machine's.
    using Now = std::function<std::chrono::system_clock::time_point()>;

    BackendRoutes(ServerStore& store, TokenSigner signer, ScoreVerifier verifier, CreditRules rules,
                  AuthThrottle::Settings limits = {}, Now now = {});

    void Mount(httplib::Server& server);
    // The "google" login type and the stored push switch in login replies.
    void AttachAccounts(GoogleLogin* google, PushStore* push) { google_ = google, push_ = push; }
    const TokenSigner& tokens() const { return signer_; }
    // Level wins with a replay credited the replay's score; play tickets handed out.
    void AttachWins(WinVerification* wins) { wins_ = wins; }
    // Referral rewards paid at registration; coin purchases checked with the store.
    void AttachMoneySources(ReferralProgram* referrals, const PurchaseVerifier* purchases) {
        referrals_ = referrals, purchases_ = purchases;
    }
    // The account behind the "jwt" header, or the refusal already set (for the modules beside these calls).
    std::optional<Account> AuthenticatedAccount(const httplib::Request& req, httplib::Response& res) {
        return Authenticate(req, res);
    }

private:
    void RegisterAccount(const httplib::Request& req, httplib::Response& res);
    void LogIn(const httplib::Request& req, httplib::Response& res);
    void ForgetPassword(const httplib::Request& req, httplib::Response& res);
    void PostScore(const httplib::Request& req, httplib::Response& res);
    void ReadTotal(const httplib::Request& req, httplib::Response& res);
    void IssueTicket(const httplib::Request& req, httplib::Response& res);

    // The ledger line a checked report asks for, or the refusal already set.
    std::optional<LedgerEntry> EntryFor(const Account& account, const ScoreReport& report, const std::string& reportId,
                                        const std::string& purchaseToken, httplib::Response& res);
    void AnswerCredit(CreditResult credit, const ScoreReport& report, httplib::Response& res);

    // True when the caller's address has used its attempts (the 429 is set).
    bool AddressThrottled(const httplib::Request& req, httplib::Response& res);
    // Verifies under the bound on hashes at once; none when no place came free.
    std::optional<bool> VerifyPassword(const std::string& hash, const std::string& password);
    void FailLogin(const std::string& email, const ErrorReply& reply, httplib::Response& res);
    std::optional<Account> LocalAccount(const std::string& loginType, const std::string& email,
                                        const std::string& password, httplib::Response& res);

    // The account behind the "jwt" header, or the reply already set.
    std::optional<Account> Authenticate(const httplib::Request& req, httplib::Response& res);

    ServerStore& store_;
    TokenSigner signer_;
    ScoreVerifier verifier_;
    CreditRules rules_;
    AuthThrottle throttle_;
    Now now_;
    // Checked against when the account does not exist, so an unknown address
    // takes as long to answer as a wrong password.
    std::string dummyHash_;
    GoogleLogin* google_ = nullptr;
    PushStore* push_ = nullptr;
    WinVerification* wins_ = nullptr;
    ReferralProgram* referrals_ = nullptr;
    const PurchaseVerifier* purchases_ = nullptr;
};
