/*
 * Asks the store's verify address about a purchase token and turns the JSON answer into a
 * purchase, keeping "no such purchase" apart from "no answer" through the reached flag.
 */
#include "store/PurchaseVerifier.h"

#include <httplib.h>

#include <nlohmann/json.hpp>

#include "gamebackend/PaymentProviderClient.h"

PurchaseVerifier::PurchaseVerifier(std::string baseUrl, std::string caBundle)
    : baseUrl_(std::move(baseUrl)), caBundle_(std::move(caBundle)) {}

bool PurchaseVerifier::LooksLikeToken(const std::string& text) {
    if (text.size() != 64) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::optional<VerifiedPurchase> PurchaseVerifier::Verify(const std::string& purchaseToken, bool& reached) const {
    reached = true;
    // A malformed token is refused without a request; reached stays true, so the caller treats it
    // as unknown and not as an outage.
    if (!LooksLikeToken(purchaseToken)) return std::nullopt;
    const BaseAddress base = BaseAddress::Split(baseUrl_);
    httplib::Client client(base.origin);
    if (!caBundle_.empty()) client.set_ca_cert_path(caBundle_.c_str());
    client.set_connection_timeout(5);
    client.set_read_timeout(15);
    const nlohmann::json request = {{"purchaseToken", purchaseToken}};
    auto reply = client.Post((base.path + "verify").c_str(), request.dump(), "application/json");
    // No reply or a 5xx status means not reached; a 404 means reached, but without a purchase.
    reached = reply && reply->status < 500;
    if (!reply || reply->status != 200) return std::nullopt;
    // With exceptions off, broken JSON gives a discarded value, which the is_object test below
    // rejects.
    const auto body = nlohmann::json::parse(reply->body, nullptr, false);
    if (!body.is_object() || !body.value("valid", false) || !body.contains("coins") ||
        !body["coins"].is_number_integer())
        return std::nullopt;
    return VerifiedPurchase{body.value("orderId", std::string()), body.value("productId", std::string()),
                            body["coins"].get<std::int64_t>()};
}
