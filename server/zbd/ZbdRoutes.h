#pragma once
// The payment provider under /zbd/: the OAuth 2.0 authorisation page with
// PKCE (S256 only), the code exchange, the user call, the payment to a
// gamertag, and a wallet page listing what a gamertag was paid.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "zbd/ZbdRegistration.h"
#include "zbd/ZbdStore.h"

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

struct AuthorisationAsk {
    std::string clientId;
    std::string redirectUri;
    std::string challenge;
    std::string state;
};

class ZbdRoutes {
public:
    ZbdRoutes(ZbdStore& store, const ZbdRegistration& registration, std::function<std::int64_t()> now)
        : store_(store), registration_(registration), now_(std::move(now)) {}

    void Mount(httplib::Server& server);

    // Why an authorisation request is refused, or empty when it is sound.
    std::string RefusalOf(const httplib::Request& req, AuthorisationAsk& ask) const;

private:
    void AuthorisePage(const httplib::Request& req, httplib::Response& res) const;
    void Authorise(const httplib::Request& req, httplib::Response& res);
    void Token(const httplib::Request& req, httplib::Response& res);
    std::string ExchangeRefusal(const std::string& code, const std::string& clientId, const std::string& redirectUri,
                                const std::string& verifier, std::string& gamertag);
    void User(const httplib::Request& req, httplib::Response& res) const;
    void Pay(const httplib::Request& req, httplib::Response& res);
    void Wallet(const httplib::Request& req, httplib::Response& res) const;

    ZbdStore& store_;
    const ZbdRegistration& registration_;
    std::function<std::int64_t()> now_;
};
