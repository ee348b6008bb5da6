#pragma once
// The REST backend's calls: register, log in, forgotten password, post a
// signed score, read the point total. Every refusal is one of ErrorReplies.
#include <cstdint>
#include <optional>

#include "ScoreVerifier.h"
#include "ledger/CreditRules.h"
#include "ServerStore.h"
#include "TokenSigner.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}

class BackendRoutes {
public:
    BackendRoutes(ServerStore& store, TokenSigner signer, ScoreVerifier verifier, CreditRules rules)
        : store_(store), signer_(std::move(signer)), verifier_(std::move(verifier)), rules_(std::move(rules)) {}

    void Mount(httplib::Server& server);

private:
    void RegisterAccount(const httplib::Request& req, httplib::Response& res);
    void LogIn(const httplib::Request& req, httplib::Response& res);
    void ForgetPassword(const httplib::Request& req, httplib::Response& res);
    void PostScore(const httplib::Request& req, httplib::Response& res);
    void ReadTotal(const httplib::Request& req, httplib::Response& res);

    // The ledger line a checked report asks for, or the refusal already set.
    std::optional<LedgerEntry> EntryFor(const Account& account, const ScoreReport& report, const std::string& reportId,
                                        httplib::Response& res);
    void AnswerCredit(CreditResult credit, const ScoreReport& report, httplib::Response& res);

    // The account behind the "jwt" header, or the reply already set.
    std::optional<Account> Authenticate(const httplib::Request& req, httplib::Response& res);

    ServerStore& store_;
    TokenSigner signer_;
    ScoreVerifier verifier_;
    CreditRules rules_;
};
