#pragma once
// In-app purchasing on the desktop, against the local services' store
// (/store/): an order is opened for the product, the confirmation window
// shows it, and a yes confirms the order into a purchase token (nothing is
// charged); a no cancels the order.
#include <memory>
#include <string>

#include "platform/Http.h"
#include "platform/InAppPurchasing.h"

namespace platform {

class StorePurchasing final : public InAppPurchasing {
public:
    // baseUrl ends in "/", e.g. "http://127.0.0.1:48620/store/".
    StorePurchasing(std::shared_ptr<HttpClient> http, std::string baseUrl)
        : http_(std::move(http)), baseUrl_(std::move(baseUrl)) {}

    void Buy(const std::string& productId, OnPurchased onPurchased, OnFailed onFailed) override;
    void SetConfirmation(Confirmation confirmation) override { confirmation_ = std::move(confirmation); }

private:
    void Confirm(const PurchaseOffer& offer, OnPurchased onPurchased, OnFailed onFailed);
    void Answer(const PurchaseOffer& offer, bool buy, OnPurchased onPurchased, OnFailed onFailed);

    std::shared_ptr<HttpClient> http_;
    std::string baseUrl_;
    Confirmation confirmation_;
};

} // namespace platform
