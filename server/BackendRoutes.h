#pragma once
// The REST backend's calls: register, log in, forgotten password, post a
// signed score, read the point total. Every refusal is one of ErrorReplies.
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

class GoogleLogin;
class PushStore;

class BackendRoutes {
public:
    BackendRoutes(ServerStore& store, TokenSigner signer, ScoreVerifier verifier)
        : store_(store), signer_(std::move(signer)), verifier_(std::move(verifier)) {}

    void Mount(httplib::Server& server);
    // The "google" login type and the stored push switch in login replies.
    void AttachAccounts(GoogleLogin* google, PushStore* push) { google_ = google, push_ = push; }

private:
    void RegisterAccount(const httplib::Request& req, httplib::Response& res);
    void LogIn(const httplib::Request& req, httplib::Response& res);
    void ForgetPassword(const httplib::Request& req, httplib::Response& res);
    void PostScore(const httplib::Request& req, httplib::Response& res);
    void ReadTotal(const httplib::Request& req, httplib::Response& res);

    // The account behind the "jwt" header, or the reply already set.
    std::optional<Account> Authenticate(const httplib::Request& req, httplib::Response& res);

    ServerStore& store_;
    TokenSigner signer_;
    ScoreVerifier verifier_;
    GoogleLogin* google_ = nullptr;
    PushStore* push_ = nullptr;
};
