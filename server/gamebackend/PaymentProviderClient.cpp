/*
 * Talks to the payment provider and to a separate user database over HTTP. Linking an account
 * takes two calls: a code is exchanged for an access token, which then fetches the user's email
 * and gamertag. Paying sorts the answer into paid, refused or unknown, and the upload writes one
 * user's record. Each request builds its own client from the shared settings.
 */
#include "gamebackend/PaymentProviderClient.h"

#include <httplib.h>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

httplib::Client ClientFor(const BaseAddress& base, const std::string& caBundle) {
    httplib::Client client(base.origin);
    if (!caBundle.empty()) client.set_ca_cert_path(caBundle.c_str());
    client.set_connection_timeout(5);
    client.set_read_timeout(15);
    return client;
}

// Never throws on bad text: no reply gives null and unparsable text a discarded value. Neither is
// an object, so the callers' is_object() check covers both.
json ParseReply(const httplib::Result& reply) {
    if (!reply) return json();
    return json::parse(reply->body, nullptr, false);
}

// Prefers the provider's own words: error "invalid_grant" with description "expired" gives
// "invalid_grant: expired". Any other body gives only the status, as in "the payment provider
// answered 502".
std::string RefusalOf(const httplib::Result& reply) {
    if (!reply) return "the payment provider could not be reached";
    const json body = json::parse(reply->body, nullptr, false);
    if (body.is_object() && body.contains("error") && body["error"].is_string())
        return body["error"].get<std::string>() + ": " + body.value("error_description", std::string());
    return "the payment provider answered " + std::to_string(reply->status);
}

} // namespace

BaseAddress BaseAddress::Split(const std::string& url) {
    const auto scheme = url.find("://");
    const auto slash = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    if (slash == std::string::npos) return {url, "/"};
    return {url.substr(0, slash), url.substr(slash)};
}

std::optional<std::string> PaymentProviderClient::AccessToken(const CodeExchange& exchange, std::string& error) const {
    const BaseAddress base = BaseAddress::Split(settings_.zbdBaseUrl);
    auto client = ClientFor(base, settings_.caBundle);
    const json request = {{"client_id", exchange.clientId},
                          {"client_secret", settings_.clientSecret},
                          {"code", exchange.code},
                          {"code_verifier", exchange.codeVerifier},
                          {"grant_type", exchange.grantType},
                          {"redirect_uri", exchange.redirectUri}};
    auto reply = client.Post((base.path + "v0/oauth2/token").c_str(), request.dump(), "application/json");
    const json body = ParseReply(reply);
    // The test for a missing reply stands first because the next one dereferences it.
    if (!reply || reply->status != 200 || !body.is_object() || !body.contains("access_token")) {
        error = RefusalOf(reply);
        return std::nullopt;
    }
    return body["access_token"].get<std::string>();
}

// The error text is set by whichever of the two calls failed, and stays untouched on success.
std::optional<ZbdUser> PaymentProviderClient::LinkedUser(const CodeExchange& exchange, std::string& error) const {
    auto token = AccessToken(exchange, error);
    if (!token) return std::nullopt;
    const BaseAddress base = BaseAddress::Split(settings_.zbdBaseUrl);
    auto client = ClientFor(base, settings_.caBundle);
    auto reply = client.Get((base.path + "v0/oauth2/user").c_str(), {{"Authorization", "Bearer " + *token}});
    const json body = ParseReply(reply);
    if (!reply || reply->status != 200 || !body.is_object() || !body.contains("data") || !body["data"].is_object()) {
        error = RefusalOf(reply);
        return std::nullopt;
    }
    const json& data = body["data"];
    // A missing field becomes an empty string, so a returned user may have no gamertag.
    return ZbdUser{data.value("email", std::string()), data.value("gamertag", std::string())};
}

PaymentOutcome PaymentProviderClient::Pay(const std::string& gamertag, std::int64_t amount,
                                          const std::string& payoutId) const {
    const BaseAddress base = BaseAddress::Split(settings_.zbdBaseUrl);
    auto client = ClientFor(base, settings_.caBundle);
    // The provider counts in millisatoshis, as text.
    const json request = {{"gamertag", gamertag},
                          {"amount", std::to_string(amount * 1000)},
                          {"description", "Brindlewick withdrawal"},
                          {"internalId", payoutId}};
    auto reply = client.Post((base.path + "v0/gamertag/send-payment").c_str(), {{"apikey", settings_.apiKey}},
                             request.dump(), "application/json");
    // Without an answer, or with a server error, the payment may still have gone through. Unknown
    // keeps that apart from Refused, so that sats are not given back for a payout that was made.
    if (!reply || reply->status >= 500) return PaymentOutcome::Unknown;
    const json body = ParseReply(reply);
    const bool paid = reply->status == 200 && body.is_object() && body.value("success", false);
    return paid ? PaymentOutcome::Paid : PaymentOutcome::Refused;
}

bool PaymentProviderClient::UploadGamertag(const ZbdUser& user) const {
    const BaseAddress base = BaseAddress::Split(settings_.rtdbBaseUrl);
    auto client = ClientFor(base, settings_.caBundle);
    // Both values are escaped, so a slash or "?" inside a gamertag cannot change the path or the
    // query.
    const std::string path = base.path + "users/" + httplib::detail::encode_query_param(user.gamertag) +
                             ".json?auth=" + httplib::detail::encode_query_param(settings_.rtdbSecret);
    const json record = {{"GamerTag", user.gamertag}, {"Email", user.email}};
    // PUT replaces the whole record at that path, so repeating the upload leaves the same result.
    auto reply = client.Put(path.c_str(), record.dump(), "application/json");
    return reply && reply->status == 200;
}
