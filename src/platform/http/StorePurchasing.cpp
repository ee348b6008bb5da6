/*
 * Carries a purchase through the store in two requests with a question between them. Buy opens an
 * order and reads the offer, Confirm puts it to the confirmation callback, and Answer confirms or
 * cancels the order by its id. onPurchased runs only when the confirmed order comes back with a
 * purchase token; refusals, unreadable replies and cancellations end in onFailed with a reason.
 */
#include "platform/http/StorePurchasing.h"

#include <nlohmann/json.hpp>

namespace platform {

namespace {

using nlohmann::json;

std::string TextOf(const json& record, const char* name) {
    return record.contains(name) && record[name].is_string() ? record[name].get<std::string>() : std::string();
}

// The store's reason for a refusal, or what went wrong on the way.
std::string ReasonOf(const HttpError& failure) {
    // The store's own "error" text wins. Without it, status 0 reads as unreachable and 503 as "the
    // store answered 503".
    const json body = json::parse(failure.body, nullptr, false);
    if (body.is_object() && !TextOf(body, "error").empty()) return TextOf(body, "error");
    return failure.status == 0 ? "the store could not be reached"
                               : "the store answered " + std::to_string(failure.status);
}

// Only coins and orderId are required, the latter because Answer names the order by it. Other
// missing fields become empty text, and offer may be filled in even when this returns false.
bool ReadOffer(const std::string& text, PurchaseOffer& offer) {
    const json body = json::parse(text, nullptr, false);
    if (!body.is_object() || !body.contains("coins") || !body["coins"].is_number_integer()) return false;
    offer = {TextOf(body, "orderId"), TextOf(body, "productId"), TextOf(body, "title"), TextOf(body, "price"),
             body["coins"].get<int>()};
    return !offer.orderId.empty();
}

} // namespace

void StorePurchasing::Buy(const std::string& productId, OnPurchased onPurchased, OnFailed onFailed) {
    http_->Send(HttpRequest::Post(baseUrl_ + "orders").JsonBody(json{{"productId", productId}}.dump()))
        .Then([this, onPurchased, onFailed](const HttpResponse& reply) {
            PurchaseOffer offer;
            if (!ReadOffer(reply.body, offer)) return onFailed("the store's offer could not be read");
            Confirm(offer, onPurchased, onFailed);
        })
        .Catch([onFailed](const HttpError& failure) { onFailed(ReasonOf(failure)); });
}

void StorePurchasing::Confirm(const PurchaseOffer& offer, OnPurchased onPurchased, OnFailed onFailed) {
    // With no confirmation callback set nobody can agree, so this counts as a no and the order is
    // cancelled.
    if (!confirmation_) return Answer(offer, false, std::move(onPurchased), std::move(onFailed));
    confirmation_(offer, [this, offer, onPurchased, onFailed](bool buy) { Answer(offer, buy, onPurchased, onFailed); });
}

void StorePurchasing::Answer(const PurchaseOffer& offer, bool buy, OnPurchased onPurchased, OnFailed onFailed) {
    const std::string body = json{{"orderId", offer.orderId}}.dump();
    if (!buy) {
        // No handlers are attached: the buyer hears "cancelled" at once, whatever the store
        // answers.
        http_->Send(HttpRequest::Post(baseUrl_ + "orders/cancel").JsonBody(body));
        return onFailed("cancelled");
    }
    http_->Send(HttpRequest::Post(baseUrl_ + "orders/confirm").JsonBody(body))
        .Then([onPurchased, onFailed](const HttpResponse& reply) {
            const json record = json::parse(reply.body, nullptr, false);
            const std::string token = record.is_object() ? TextOf(record, "purchaseToken") : std::string();
            // A successful HTTP status alone is not a purchase; without a token there is nothing
            // to hand on.
            if (token.empty()) return onFailed("the store gave no purchase token");
            onPurchased({TextOf(record, "orderId"), TextOf(record, "productId"), token});
        })
        .Catch([onFailed](const HttpError& failure) { onFailed(ReasonOf(failure)); });
}

} // namespace platform
