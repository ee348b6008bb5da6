/*
 * Serves the provider's OAuth flow and its payments. The authorisation form leads to Authorise,
 * which stores a short-lived code and redirects with it; Token trades that code and its PKCE
 * verifier for a bearer token, and User looks the player up by that token. ZbdStore carries the
 * state between these requests, and now_ gives the time in seconds for each expiry. Pay stands
 * apart from the flow: it asks for the API key, not for a token.
 */
#include "zbd/ZbdRoutes.h"

#include <httplib.h>
#include <openssl/sha.h>

#include <regex>

#include <nlohmann/json.hpp>

#include "ServerCrypto.h"
#include "zbd/AuthorisePage.h"

namespace {

using json = nlohmann::json;

void Json(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

void OAuthError(httplib::Response& res, int status, const std::string& error, const std::string& description) {
    Json(res, status, {{"error", error}, {"error_description", description}});
}

// Used for the verifier and for the challenge. An S256 challenge is 32 digest bytes in unpadded
// Base64Url, which makes 43 characters, just the lower bound.
bool IsPkceText(const std::string& text) {
    static const std::regex unreserved("^[A-Za-z0-9._~-]{43,128}$");
    return std::regex_match(text, unreserved);
}

bool IsGamertag(const std::string& tag) {
    static const std::regex allowed("^[A-Za-z0-9_]{3,25}$");
    return std::regex_match(tag, allowed);
}

// The digest is passed on with its length because it may hold zero bytes, where a C string would
// end.
std::string ChallengeOf(const std::string& verifier) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest);
    return ServerCrypto::Base64Url(std::string(reinterpret_cast<const char*>(digest), sizeof digest));
}

// The token exchange takes a JSON body or an HTML form body.
std::string Member(const httplib::Request& req, const json& body, const char* name) {
    // A JSON string wins over a form field of the same name. When the body was not JSON, the parse
    // result is no object and the form is read; a name found in neither gives an empty string,
    // which the callers' checks refuse.
    if (body.is_object() && body.contains(name) && body[name].is_string()) return body[name].get<std::string>();
    return req.has_param(name) ? req.get_param_value(name) : std::string();
}

std::string BearerOf(const httplib::Request& req) {
    // The scheme must be spelt exactly so. Any other header gives an empty token, and Token stores
    // no empty one.
    const std::string header = req.get_header_value("Authorization");
    return header.rfind("Bearer ", 0) == 0 ? header.substr(7) : std::string();
}

} // namespace

void ZbdRoutes::Mount(httplib::Server& server) {
    server.Get("/zbd/v0/oauth2/authorize",
               [this](const httplib::Request& req, httplib::Response& res) { AuthorisePage(req, res); });
    server.Post("/zbd/v0/oauth2/authorize",
                [this](const httplib::Request& req, httplib::Response& res) { Authorise(req, res); });
    server.Post("/zbd/v0/oauth2/token",
                [this](const httplib::Request& req, httplib::Response& res) { Token(req, res); });
    server.Get("/zbd/v0/oauth2/user", [this](const httplib::Request& req, httplib::Response& res) { User(req, res); });
    server.Post("/zbd/v0/gamertag/send-payment",
                [this](const httplib::Request& req, httplib::Response& res) { Pay(req, res); });
    // The pattern repeats IsGamertag's rule, so Wallet can use the captured name without checking
    // it. Change the two together.
    server.Get(R"(/zbd/wallet/([A-Za-z0-9_]{3,25}))",
               [this](const httplib::Request& req, httplib::Response& res) { Wallet(req, res); });
}

std::string ZbdRoutes::RefusalOf(const httplib::Request& req, AuthorisationAsk& ask) const {
    // Filled before the first check, in the member order of AuthorisationAsk, so the caller has
    // the values even when the request is refused.
    ask = {req.get_param_value("client_id"), req.get_param_value("redirect_uri"), req.get_param_value("code_challenge"),
           req.get_param_value("state")};
    if (ask.clientId != registration_.clientId) return "Unknown client_id.";
    // Until this passes, nothing may be sent to the address. Authorise therefore redirects only
    // after an empty refusal, for a denial as well as for a code.
    if (!registration_.AllowsRedirect(ask.redirectUri)) return "The redirect_uri is not registered for this client.";
    // A request may leave response_type out, but one that is given must be "code".
    if (req.has_param("response_type") && req.get_param_value("response_type") != "code")
        return "Only response_type=code is supported.";
    if (ask.challenge.empty()) return "A code_challenge is required (PKCE).";
    if (req.get_param_value("code_challenge_method") != "S256") return "Only code_challenge_method=S256 is accepted.";
    if (!IsPkceText(ask.challenge)) return "The code_challenge is malformed.";
    if (ask.state.empty() || ask.state.size() > 200) return "A state of at most 200 characters is required.";
    return {};
}

// Refusals are shown on the page itself: a request whose redirect is not
// registered must never be sent anywhere.
void ZbdRoutes::AuthorisePage(const httplib::Request& req, httplib::Response& res) const {
    AuthorisationAsk ask;
    const std::string refusal = RefusalOf(req, ask);
    res.status = refusal.empty() ? 200 : 400;
    res.set_content(refusal.empty() ? AuthorisePage::Form(ask) : AuthorisePage::Refusal(refusal), "text/html");
}

void ZbdRoutes::Authorise(const httplib::Request& req, httplib::Response& res) {
    AuthorisationAsk ask;
    // Checked again in full, since a POST can arrive without the form ever having been shown.
    const std::string refusal = RefusalOf(req, ask);
    const std::string gamertag = req.get_param_value("gamertag");
    const char joiner = ask.redirectUri.find('?') == std::string::npos ? '?' : '&';
    // The player said no: the game hears it from its own registered address, as OAuth has it.
    if (refusal.empty() && req.get_param_value("decision") == "deny")
        return res.set_redirect(ask.redirectUri + joiner +
                                "error=access_denied&state=" + httplib::detail::encode_query_param(ask.state));
    if (!refusal.empty() || !IsGamertag(gamertag)) {
        res.status = 400;
        return res.set_content(AuthorisePage::Refusal(refusal.empty() ? "Choose a gamertag." : refusal), "text/html");
    }
    const std::string code = ServerCrypto::RandomHex(20);
    // Ties the code to this client, address and challenge, which ExchangeRefusal compares later.
    // With the default lifetime of 120 seconds, a code made at 1000 expires at 1120.
    AuthorisationCode record{ask.clientId, ask.redirectUri, ask.challenge, gamertag,
                             now_() + registration_.codeLifetimeSeconds};
    // An empty code means no random text could be had; it must not be stored or sent out.
    if (code.empty() || !store_.AddCode(code, record)) {
        res.status = 500;
        return res.set_content(AuthorisePage::Refusal("Please try again."), "text/html");
    }
    // The state is the client's own text and needs encoding; the code is hex and goes in as it is.
    res.set_redirect(ask.redirectUri + joiner + "code=" + code +
                     "&state=" + httplib::detail::encode_query_param(ask.state));
}

void ZbdRoutes::Token(const httplib::Request& req, httplib::Response& res) {
    // A form body fails to parse without throwing, and Member then turns to the form fields.
    const json body = json::parse(req.body, nullptr, false);
    if (Member(req, body, "grant_type") != "authorization_code")
        return OAuthError(res, 400, "unsupported_grant_type", "Only authorization_code is supported.");
    const std::string clientId = Member(req, body, "client_id");
    // The client is proved before the code is looked at, so a caller with a wrong secret cannot
    // use up someone's code.
    if (clientId != registration_.clientId ||
        !ServerCrypto::SameText(Member(req, body, "client_secret"), registration_.clientSecret))
        return OAuthError(res, 401, "invalid_client", "Unknown client or wrong client secret.");
    std::string gamertag;
    const std::string refusal = ExchangeRefusal(Member(req, body, "code"), clientId, Member(req, body, "redirect_uri"),
                                                Member(req, body, "code_verifier"), gamertag);
    if (!refusal.empty()) return OAuthError(res, 400, "invalid_grant", refusal);
    const std::string token = ServerCrypto::RandomHex(24);
    // The 3600 seconds here and the expires_in of the answer are the same lifetime and must change
    // together.
    if (token.empty() || !store_.AddToken(token, gamertag, now_() + 3600))
        return OAuthError(res, 500, "server_error", "Please try again.");
    Json(res, 200, {{"access_token", token}, {"token_type", "Bearer"}, {"expires_in", 3600}, {"scope", "user"}});
}

// The code is spent by the first exchange that names it, whatever follows.
std::string ZbdRoutes::ExchangeRefusal(const std::string& code, const std::string& clientId,
                                       const std::string& redirectUri, const std::string& verifier,
                                       std::string& gamertag) {
    // UseCode deletes the record as it reads it, so a failure in the checks below still costs the
    // client its code and it must authorise again.
    auto record = code.empty() ? std::nullopt : store_.UseCode(code);
    if (!record) return "The code is unknown or was already used.";
    // The last good second is the one before expiresAt: a code that expires at 1120 works at 1119
    // and not at 1120.
    if (record->expiresAt <= now_()) return "The code has expired.";
    if (record->clientId != clientId) return "The code was issued to another client.";
    // Compared as plain text, port included, unlike AllowsRedirect: the exchange must name the
    // very address the authorisation used.
    if (record->redirectUri != redirectUri) return "The redirect_uri differs from the authorisation request.";
    if (!IsPkceText(verifier)) return "A code_verifier of 43 to 128 characters is required.";
    if (!ServerCrypto::SameText(ChallengeOf(verifier), record->challenge)) return "The code_verifier does not match.";
    // Set only when every check has passed; on a refusal the caller's string stays as it was.
    gamertag = record->gamertag;
    return {};
}

void ZbdRoutes::User(const httplib::Request& req, httplib::Response& res) const {
    auto gamertag = store_.GamertagOfToken(BearerOf(req), now_());
    if (!gamertag) return Json(res, 401, {{"success", false}, {"message", "Invalid or expired access token."}});
    // The id is derived from the gamertag, so the same player gets the same id at each login:
    // "satoshi_sam" gives "zbd-satoshi_sam".
    Json(res, 200,
         {{"success", true},
          {"data", {{"id", "zbd-" + *gamertag}, {"email", *gamertag + "@zbd.test"}, {"gamertag", *gamertag}}}});
}

void ZbdRoutes::Pay(const httplib::Request& req, httplib::Response& res) {
    if (!ServerCrypto::SameText(req.get_header_value("apikey"), registration_.apiKey))
        return Json(res, 401, {{"success", false}, {"message", "Invalid API key."}});
    const json body = json::parse(req.body, nullptr, false);
    // value() throws on anything but an object, so a body that is not one is read as empty fields
    // and refused below.
    const std::string gamertag = body.is_object() ? body.value("gamertag", std::string()) : std::string();
    const std::string amount = body.is_object() ? body.value("amount", std::string()) : std::string();
    const std::string internalId = body.is_object() ? body.value("internalId", std::string()) : std::string();
    // The amount arrives as text of 1 to 15 digits without a leading zero. That keeps it above
    // zero, as the payments table demands, and within the range of std::stoll.
    static const std::regex msats("^[1-9][0-9]{0,14}$");
    if (!IsGamertag(gamertag) || !std::regex_match(amount, msats) || internalId.empty())
        return Json(
            res, 400,
            {{"success", false}, {"message", "A gamertag, an amount in msats and an internalId are required."}});
    ZbdPayment payment{ServerCrypto::RandomHex(12), internalId, gamertag, std::stoll(amount),
                       body.value("description", std::string())};
    // For a repeated internalId this is the payment first recorded, so the answer is built from it
    // and not from the new request, whose fresh id is dropped.
    auto recorded = store_.RecordPayment(payment);
    if (!recorded) return Json(res, 500, {{"success", false}, {"message", "The payment could not be recorded."}});
    Json(res, 200,
         {{"success", true},
          {"message", "Payment done."},
          {"data",
           {{"id", recorded->id},
            {"status", "completed"},
            {"receiverId", recorded->gamertag},
            {"amount", std::to_string(recorded->amountMsats)}}}});
}

void ZbdRoutes::Wallet(const httplib::Request& req, httplib::Response& res) const {
    const std::string gamertag = req.matches[1];
    res.set_content(AuthorisePage::Wallet(gamertag, store_.Payments(gamertag)), "text/html");
}
