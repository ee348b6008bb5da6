#pragma once
// The sign-in provider of the local services, under /id/: an OpenID Connect
// provider as far as a native app needs one (RFC 8252 with PKCE, RFC 7636).
//   GET  /id/.well-known/openid-configuration   discovery
//   GET  /id/jwks                                the public key
//   GET  /id/authorize?...                       the page choosing a test account
//   POST /id/authorize?... (form field email)    303 to the loopback redirect with code, state, iss
//   POST /id/token                               code + verifier -> id token
// Only the public client named in the settings is served, only with an S256
// challenge, and only towards a loopback redirect; anything else is refused
// with a page here, never by sending a code elsewhere.
#include <cstdint>
#include <string>

#include "id/AuthorizationCodes.h"
#include "id/IdTokenVerifier.h"
#include "id/IdentityKeys.h"

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

class IdentityProvider {
public:
    static constexpr std::int64_t kTokenLifetimeSeconds = 3600;

    // issuer: the server's base address followed by "/id".
    IdentityProvider(IdentityKeys keys, std::string issuer, std::string clientId)
        : keys_(std::move(keys)), issuer_(std::move(issuer)), clientId_(std::move(clientId)) {}

    void Mount(httplib::Server& server);

    // A checker of this provider's tokens for the given audience.
    IdTokenVerifier Verifier() const { return IdTokenVerifier(keys_.Jwks(), issuer_, clientId_); }
    // Signs an identity token for e-mail (also what the tests forge tokens with).
    std::string IssueIdToken(const std::string& email, const std::string& nonce, std::int64_t nowSeconds) const;
    const std::string& issuer() const { return issuer_; }

    static bool IsLoopbackRedirect(const std::string& uri);

private:
    void Discovery(httplib::Response& res) const;
    void AuthorizePage(const httplib::Request& req, httplib::Response& res) const;
    void AuthorizeChoice(const httplib::Request& req, httplib::Response& res);
    void Token(const httplib::Request& req, httplib::Response& res);
    // Empty when the request may be served; else the reason shown on the refusal page.
    std::string RefusalOf(const httplib::Request& req) const;

    IdentityKeys keys_;
    std::string issuer_;
    std::string clientId_;
    AuthorizationCodes codes_;
};
