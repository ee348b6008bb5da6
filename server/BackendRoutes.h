#pragma once
// The REST backend's calls: register, log in, forgotten password, post a
// signed score, read the point total. Every refusal is one of ErrorReplies.
#include <functional>
#include <optional>

#include "RewardReportRules.h"
#include <cstdint>
#include <optional>

#include "ScoreVerifier.h"
#include "ServerStore.h"
#include "TokenSigner.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}

class BackendRoutes {
public:
    BackendRoutes(ServerStore& store, TokenSigner signer, ScoreVerifier verifier)
        : store_(store), signer_(std::move(signer)), verifier_(std::move(verifier)) {}

    void Mount(httplib::Server& server);

    // The gifts' own rules (bounds, once per server day), with today's server day number.
    void SetRewardRules(RewardReportRules rules, std::function<int()> serverDay) {
        rewardRules_ = rules;
        serverDay_ = std::move(serverDay);
    }

private:
    void RegisterAccount(const httplib::Request& req, httplib::Response& res);
    void LogIn(const httplib::Request& req, httplib::Response& res);
    void ForgetPassword(const httplib::Request& req, httplib::Response& res);
    void PostScore(const httplib::Request& req, httplib::Response& res);
    CreditResult CreditReport(std::int64_t accountId, const ScoreReport& report);
    void ReadTotal(const httplib::Request& req, httplib::Response& res);

    // The account behind the "jwt" header, or the reply already set.
    std::optional<Account> Authenticate(const httplib::Request& req, httplib::Response& res);

    ServerStore& store_;
    TokenSigner signer_;
    ScoreVerifier verifier_;
    std::optional<RewardReportRules> rewardRules_;
    std::function<int()> serverDay_;
};
