#pragma once
// The coin shop popup: each pack's Buy button asks the platform's in-app
// purchasing for the product. The store confirms in its own window (shown
// here, in the shop's confirmation panel) and hands back a purchase token;
// the purchase is then reported as "purchased N coins" with that token, the
// backend credits it once it has checked the token with the store, and the
// total is read back. The coins come from the backend, never from here.
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "platform/InAppPurchasing.h"

namespace engine {
class Text;
}

class CoinShop : public engine::Component {
public:
    engine::Ref<engine::Text> note;
    // The store's confirmation window: its panel, the offer's text, and its two buttons' operations.
    engine::Ref<engine::GameObject> confirmPanel;
    engine::Ref<engine::Text> confirmText;

    void Awake() override;
    void OnDestroy() override;

    void Buy(std::string productId);
    void ConfirmYes() { Answer(true); }
    void ConfirmNo() { Answer(false); }

    bool PurchaseInFlight() const { return inFlight_; }

    static std::string ReportType(int coins) { return "purchased " + std::to_string(coins) + " coins"; }

private:
    void ShowConfirmation(const platform::PurchaseOffer& offer, std::function<void(bool)> answer);
    void Answer(bool buy);
    void OnPurchased(const platform::CompletedPurchase& purchase);
    void OnFailed(const std::string& reason);
    void OnCredited(int coins);
    void Say(const std::string& text);

    bool inFlight_ = false;
    int offeredCoins_ = 0;
    std::function<void(bool)> answer_;
};
