/*
 * Runs the authorisation code flow over HTTP, from the account page to a signed identity token.
 * The GET page and the POST that answers it both pass through RefusalOf; the POST then stores what
 * was agreed in codes_ and sends the browser back with a code. Token redeems that code, compares
 * the request with the stored grant, and has IssueIdToken build and sign the token with keys_.
 * Issuer and client id are fixed at construction, and codes_ is the state that links the two
 * requests.
 */
#include "id/IdentityProvider.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>

#include <openssl/evp.h>

#include "ServerCrypto.h"
#include "html/HtmlPage.h"
#include "platform/Http.h"

namespace {

using nlohmann::json;

std::int64_t NowSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

bool LooksLikeEmail(const std::string& email) {
    const auto at = email.find('@');
    if (email.size() > 254 || at == std::string::npos || at == 0 || email.find('.', at + 2) == std::string::npos)
        return false;
    for (unsigned char c : email)
        if (c <= ' ' || c == 0x7f || c == '<' || c == '>' || c == '"') return false;
    return email.back() != '.';
}

// A PKCE value: 43 to 128 characters of the unreserved set (RFC 7636 section 4.1).
bool IsPkceText(const std::string& text) {
    // The limits serve challenge and verifier alike: a SHA-256 digest in unpadded Base64url has 43
    // characters, the shortest length allowed.
    if (text.size() < 43 || text.size() > 128) return false;
    for (unsigned char c : text)
        if (!(std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~')) return false;
    return true;
}

constexpr const char* kStyle =
    "body{font-family:sans-serif;background:#6CBF58;color:#3A2F66}"
    "main{max-width:28em;margin:3em auto;background:#fff;border-radius:16px;padding:1.5em}"
    "button{font-size:1.1em;margin:.3em 0;padding:.5em 1em;border-radius:8px;border:0;"
    "background:#4FA3FF;color:#fff}input{font-size:1.1em;padding:.4em;width:90%}";

std::string Html(const std::string& text) { return HtmlPage::Escape(text); }

void Page(httplib::Response& res, int status, const std::string& title, const std::string& body) {
    res.status = status;
    res.set_header("Cache-Control", "no-store");
    res.set_content(HtmlPage::Build(title, title, body, kStyle), "text/html; charset=utf-8");
}

void TokenError(httplib::Response& res, const std::string& error, const std::string& description) {
    res.status = 400;
    res.set_header("Cache-Control", "no-store");
    res.set_content(json{{"error", error}, {"error_description", description}}.dump(), "application/json");
}

// Gives the 32 raw digest bytes, not hex, because the callers encode them as Base64url; empty if
// hashing fails.
std::string Sha256(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr) != 1) return {};
    return std::string(reinterpret_cast<char*>(digest), length);
}

// The same account always has the same subject, whatever case its address is typed in.
std::string SubjectOf(const std::string& email) {
    std::string lower;
    for (unsigned char c : email) lower += static_cast<char>(std::tolower(c));
    // The 22 characters kept carry 132 bits of the digest, so two addresses are very unlikely to
    // share a subject. Changing the prefix, the length or the lowercasing would give existing
    // accounts new subjects.
    return "acct-" + ServerCrypto::Base64Url(Sha256(lower)).substr(0, 22);
}

} // namespace

// The handlers capture this, so the provider must stay at its address for as long as the server
// can call them.
void IdentityProvider::Mount(httplib::Server& server) {
    server.Get("/id/.well-known/openid-configuration", [this](const auto&, auto& res) { Discovery(res); });
    server.Get("/id/jwks",
               [this](const auto&, auto& res) { res.set_content(keys_.Jwks().dump(), "application/json"); });
    server.Get("/id/authorize", [this](const auto& req, auto& res) { AuthorizePage(req, res); });
    server.Post("/id/authorize", [this](const auto& req, auto& res) { AuthorizeChoice(req, res); });
    server.Post("/id/token", [this](const auto& req, auto& res) { Token(req, res); });
}

// The endpoint addresses are built from issuer_, while Mount uses fixed paths under /id; the two
// agree only if the issuer ends in "/id".
void IdentityProvider::Discovery(httplib::Response& res) const {
    json document{{"issuer", issuer_},
                  {"authorization_endpoint", issuer_ + "/authorize"},
                  {"token_endpoint", issuer_ + "/token"},
                  {"jwks_uri", issuer_ + "/jwks"},
                  {"response_types_supported", {"code"}},
                  {"grant_types_supported", {"authorization_code"}},
                  {"subject_types_supported", {"public"}},
                  {"id_token_signing_alg_values_supported", {"RS256"}},
                  {"scopes_supported", {"openid", "email"}},
                  {"token_endpoint_auth_methods_supported", {"none"}},
                  {"code_challenge_methods_supported", {"S256"}},
                  {"claims_supported", {"iss", "aud", "sub", "email", "email_verified", "iat", "exp", "nonce"}},
                  {"authorization_response_iss_parameter_supported", true}};
    res.set_content(document.dump(), "application/json");
}

bool IdentityProvider::IsLoopbackRedirect(const std::string& uri) {
    for (const std::string host : {"http://127.0.0.1:", "http://[::1]:"}) {
        if (uri.rfind(host, 0) != 0) continue;
        std::size_t at = host.size();
        std::size_t digits = 0;
        while (at < uri.size() && std::isdigit(static_cast<unsigned char>(uri[at]))) ++at, ++digits;
        // The digit count is tested before stoi runs, so the number can't overflow; 65535 passes
        // and 65536 doesn't.
        if (digits == 0 || digits > 5 || std::stoi(uri.substr(host.size(), digits)) > 65535) return false;
        // A fragment is refused because the code is appended at the end of the address, and text
        // after "#" is not sent to the listening app.
        return at < uri.size() && uri[at] == '/' && uri.find('#') == std::string::npos;
    }
    return false;
}

// A missing parameter reads as empty text and so fails its comparison. Client and redirect come
// first, and each refusal stays on this server, since an address that failed the check must not
// receive a reply.
std::string IdentityProvider::RefusalOf(const httplib::Request& req) const {
    if (req.get_param_value("client_id") != clientId_) return "This application is not known here.";
    if (!IsLoopbackRedirect(req.get_param_value("redirect_uri")))
        return "The address to return to is not a loopback address of this machine.";
    if (req.get_param_value("response_type") != "code") return "Only the authorisation code flow is offered.";
    if (req.get_param_value("code_challenge_method") != "S256" || !IsPkceText(req.get_param_value("code_challenge")))
        return "A PKCE challenge with the S256 method is required.";
    return {};
}

void IdentityProvider::AuthorizePage(const httplib::Request& req, httplib::Response& res) const {
    if (std::string refusal = RefusalOf(req); !refusal.empty())
        return Page(res, 400, "Sign-in refused", "<p>" + Html(refusal) + "</p>");
    // The form names no action, so the browser posts to the current address with its query intact;
    // that is how client, redirect, challenge, state and nonce reach AuthorizeChoice.
    std::string body = "<p>Choose the account to sign in to Brindlewick with.</p><form method=\"post\">";
    for (const char* account : {"ada@brindlewick.test", "grace@brindlewick.test"})
        body += std::string("<button name=\"email\" value=\"") + account + "\">" + account + "</button><br>";
    body +=
        "<p>or type one:</p><input name=\"email\" type=\"email\" placeholder=\"you@example.com\" "
        "aria-label=\"e-mail\"><br><button type=\"submit\">Sign in</button></form>";
    Page(res, 200, "Sign in", body);
}

void IdentityProvider::AuthorizeChoice(const httplib::Request& req, httplib::Response& res) {
    // Checked again because a POST can arrive without the page having been served, or with another
    // query.
    if (std::string refusal = RefusalOf(req); !refusal.empty())
        return Page(res, 400, "Sign-in refused", "<p>" + Html(refusal) + "</p>");
    // A button and the typed field share the name; the first non-empty one counts.
    std::string email;
    // Pressing an account button while the field is blank sends "email" twice, once with the
    // address and once empty; the loop skips the empty one.
    for (auto [it, end] = req.params.equal_range("email"); it != end && email.empty(); ++it) email = it->second;
    if (!LooksLikeEmail(email))
        return Page(res, 400, "Sign in", "<p>That is not an e-mail address. Go back and try again.</p>");
    const std::string redirect = req.get_param_value("redirect_uri");
    // The grant keeps the redirect, challenge and nonce of this request, because Token must
    // compare against these and not against what the later request claims.
    std::string code = codes_.Issue(
        {clientId_, redirect, req.get_param_value("code_challenge"), email, req.get_param_value("nonce"), 0},
        NowSeconds());
    if (code.empty()) return Page(res, 500, "Sign in", "<p>No code could be made. Try again.</p>");
    // A redirect that already has a query is extended: "/cb?x=1" becomes "/cb?x=1&code=...". The
    // values are percent-encoded so that a state holding "&" or "=" can't split into further
    // parameters.
    std::string target = redirect + (redirect.find('?') == std::string::npos ? "?" : "&") +
                         "code=" + platform::PercentEncoded(code) +
                         "&state=" + platform::PercentEncoded(req.get_param_value("state")) +
                         "&iss=" + platform::PercentEncoded(issuer_);
    // 303 makes the browser follow with a GET, so the posted form isn't sent on to the app.
    res.status = 303;
    res.set_header("Location", target);
    res.set_header("Cache-Control", "no-store");
}

void IdentityProvider::Token(const httplib::Request& req, httplib::Response& res) {
    if (req.get_param_value("grant_type") != "authorization_code")
        return TokenError(res, "unsupported_grant_type", "only authorization_code");
    // The grant has to be fetched before the remaining checks, as each of them compares the
    // request with it.
    auto grant = codes_.Redeem(req.get_param_value("code"), NowSeconds());
    if (!grant) return TokenError(res, "invalid_grant", "unknown, used or expired code");
    if (req.get_param_value("client_id") != grant->clientId) return TokenError(res, "invalid_client", "wrong client");
    if (req.get_param_value("redirect_uri") != grant->redirectUri)
        return TokenError(res, "invalid_grant", "the redirect differs from the authorisation request");
    const std::string verifier = req.get_param_value("code_verifier");
    // Hashing the verifier must reproduce the challenge stored with the code, which shows that the
    // caller also began the sign-in. If hashing failed, the result couldn't match, as a stored
    // challenge has at least 43 characters.
    if (!IsPkceText(verifier) ||
        !ServerCrypto::SameText(ServerCrypto::Base64Url(Sha256(verifier)), grant->codeChallenge))
        return TokenError(res, "invalid_grant", "the code verifier does not match the challenge");
    const std::string idToken = IssueIdToken(grant->email, grant->nonce, NowSeconds());
    if (idToken.empty()) return TokenError(res, "server_error", "the token could not be signed");
    res.set_header("Cache-Control", "no-store");
    res.set_content(json{{"access_token", ServerCrypto::Base64Url(ServerCrypto::RandomBytes(32))},
                         {"token_type", "Bearer"},
                         {"expires_in", kTokenLifetimeSeconds},
                         {"scope", "openid email"},
                         {"id_token", idToken}}
                        .dump(),
                    "application/json");
}

// States the address as verified without checking it, so callers must have settled that before. A
// token issued at second 1000 expires at 4600.
std::string IdentityProvider::IssueIdToken(const std::string& email, const std::string& nonce,
                                           std::int64_t nowSeconds) const {
    const json header{{"alg", "RS256"}, {"typ", "JWT"}, {"kid", keys_.KeyId()}};
    json claims{{"iss", issuer_},
                {"aud", clientId_},
                {"sub", SubjectOf(email)},
                {"email", email},
                {"email_verified", true},
                {"iat", nowSeconds},
                {"exp", nowSeconds + kTokenLifetimeSeconds}};
    // An absent nonce is left out of the claims and not sent as an empty string.
    if (!nonce.empty()) claims["nonce"] = nonce;
    // The signature covers this exact text, dot included, so the same string is reused in the
    // result; dumping the JSON again could change bytes and break it.
    const std::string signedPart =
        ServerCrypto::Base64Url(header.dump()) + "." + ServerCrypto::Base64Url(claims.dump());
    const std::string signature = keys_.Sign(signedPart);
    // An empty result means signing failed, which Token reports as an error.
    return signature.empty() ? std::string{} : signedPart + "." + ServerCrypto::Base64Url(signature);
}
