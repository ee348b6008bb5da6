#pragma once
// In-app purchasing: the game asks the store to sell a product; the store
// asks the player to confirm in its own window and, once paid, hands back a
// purchase token. The token is what the game's backend verifies with the
// store before it credits anything.
#include <functional>
#include <string>

namespace platform {

// What the store offers to sell, for its confirmation window.
struct PurchaseOffer {
    std::string orderId;
    std::string productId;
    std::string title;
    std::string price;
    int coins = 0;
};

struct CompletedPurchase {
    std::string orderId;
    std::string productId;
    std::string purchaseToken;
};

class InAppPurchasing {
public:
    using OnPurchased = std::function<void(const CompletedPurchase&)>;
    // Why nothing was bought: "cancelled" when the player said no.
    using OnFailed = std::function<void(const std::string& reason)>;
    // The store's confirmation window: shows the offer and answers yes or no once.
    using Confirmation = std::function<void(const PurchaseOffer& offer, std::function<void(bool buy)> answer)>;

    virtual ~InAppPurchasing() = default;

    // Exactly one of the continuations runs, on the main thread.
    virtual void Buy(const std::string& productId, OnPurchased onPurchased, OnFailed onFailed) = 0;
    // Where the store shows its confirmation; without one every purchase is cancelled.
    virtual void SetConfirmation(Confirmation confirmation) = 0;
};

} // namespace platform
