/*
 * Sends payouts to the exchange and asks for their status, each call over a new connection with
 * the key in a header. The results separate a clear answer from an unclear one, so that a lost
 * reply is not taken for a refusal or a failed payout.
 */
#include "exchange/ExchangeClient.h"

#include <httplib.h>

#include <nlohmann/json.hpp>

#include "ServerStore.h"
#include "gamebackend/PaymentProviderClient.h"

namespace {

using nlohmann::json;

httplib::Client ClientFor(const BaseAddress& base, const std::string& caBundle) {
    httplib::Client client(base.origin);
    if (!caBundle.empty()) client.set_ca_cert_path(caBundle.c_str());
    client.set_connection_timeout(5);
    client.set_read_timeout(10);
    return client;
}

// Broken JSON, a missing member and a value that is not text all come back as an empty string, so
// callers need one test.
std::string Member(const json& body, const char* name) {
    return body.is_object() && body.contains(name) && body[name].is_string() ? body[name].get<std::string>() : "";
}

} // namespace

Handover ExchangeClient::Hand(const Payout& payout, const std::string& amount, std::string& exchangeId) const {
    const BaseAddress base = BaseAddress::Split(address_.baseUrl);
    auto client = ClientFor(base, address_.caBundle);
    // The reference depends on the payout id alone, so a repeated call names the same payout. The
    // amount travels as text and is not rounded on the way.
    const json request = {{"reference", "brindlewick-payout-" + std::to_string(payout.id)},
                          {"market", payout.market},
                          {"address", payout.address},
                          {"symbol", payout.symbol},
                          {"amount", amount}};
    auto reply = client.Post((base.path + "payouts").c_str(), {{"X-Exchange-Key", address_.key}}, request.dump(),
                             "application/json");
    // Without a reply it is unknown whether the exchange recorded the payout, so this must stay
    // distinct from Refused.
    if (!reply || reply->status >= 500) return Handover::Unreachable;
    exchangeId = Member(json::parse(reply->body, nullptr, false), "id");
    // A 200 without an id also counts as refused, since the payout's status could not be asked for
    // later.
    if (reply->status != 200 || exchangeId.empty()) return Handover::Refused;
    return Handover::Accepted;
}

std::optional<std::string> ExchangeClient::Status(const std::string& exchangeId) const {
    const BaseAddress base = BaseAddress::Split(address_.baseUrl);
    auto client = ClientFor(base, address_.caBundle);
    auto reply = client.Get((base.path + "payouts/" + exchangeId).c_str(), {{"X-Exchange-Key", address_.key}});
    // Even a 404 gives no status here, not "failed".
    if (!reply || reply->status != 200) return std::nullopt;
    const std::string status = Member(json::parse(reply->body, nullptr, false), "status");
    if (status != "pending" && status != "completed" && status != "failed") return std::nullopt;
    return status;
}
