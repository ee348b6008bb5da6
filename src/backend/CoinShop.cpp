/*
 * Carries a coin purchase from the button press to the backend's credit. Awake gives the store a
 * callback for its confirmation question; Buy starts the purchase, the store's question arrives in
 * ShowConfirmation, and the panel's two buttons end in Answer. A completed purchase goes to
 * OnPurchased, which queues a report and sends it with the store's token, and a failed one to
 * OnFailed. inFlight_ is set from Buy until one of those two runs, and offeredCoins_ carries the
 * amount from the question to the report. The callbacks hold a ref and test it, because the popup
 * can be gone when they run.
 */
#include "backend/CoinShop.h"

#include "backend/BackendSettings.h"
#include "backend/PendingScoreReport.h"
#include "backend/RestAPI.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "platform/Preferences.h"

void CoinShop::Awake() {
    auto* store = world().Service<platform::InAppPurchasing>();
    if (!store) return;
    auto self = ref<CoinShop>();
    store->SetConfirmation([self](const platform::PurchaseOffer& offer, std::function<void(bool)> answer) {
        if (auto* shop = self.get()) return shop->ShowConfirmation(offer, std::move(answer));
        answer(false); // the shop closed before the store asked
    });
}

void CoinShop::OnDestroy() {
    // A question still open when the popup goes away is answered with no, so the store is not left
    // waiting for a panel that no longer exists.
    if (answer_) Answer(false);
}

void CoinShop::Buy(std::string productId) {
    if (inFlight_) return; // a second press while the first purchase is under way buys nothing more
    auto* preferences = world().Service<platform::Preferences>();
    if (!preferences || preferences->GetInt("signin", 0) != 1) return Say("Log in to buy coins.");
    auto* store = world().Service<platform::InAppPurchasing>();
    if (!store) return Say("The store is not available.");
    // Set before the store is called: a callback run from inside store->Buy would otherwise clear
    // the flag first and have it set again afterwards, which would block later purchases.
    inFlight_ = true;
    Say("Opening the store...");
    auto self = ref<CoinShop>();
    store->Buy(
        productId,
        [self](const platform::CompletedPurchase& purchase) {
            if (auto* shop = self.get()) shop->OnPurchased(purchase);
        },
        [self](const std::string& reason) {
            if (auto* shop = self.get()) shop->OnFailed(reason);
        });
}

void CoinShop::ShowConfirmation(const platform::PurchaseOffer& offer, std::function<void(bool)> answer) {
    answer_ = std::move(answer);
    offeredCoins_ = offer.coins;
    if (confirmText)
        confirmText->text = offer.title + ": " + std::to_string(offer.coins) + " coins for " + offer.price +
                            ". Test store: nothing is charged.";
    // Without a panel the player has no way to answer, so the offer is declined at once.
    if (confirmPanel) confirmPanel->SetActive(true);
    else Answer(false);
}

void CoinShop::Answer(bool buy) {
    if (confirmPanel) confirmPanel->SetActive(false);
    // Moved out and emptied before the call, so a second press finds no callback and does nothing,
    // and a new question raised from inside the callback keeps its own answer.
    auto answer = std::move(answer_);
    answer_ = nullptr;
    if (answer) answer(buy);
}

// The coins of the pack the store confirmed are reported with its token.
void CoinShop::OnPurchased(const platform::CompletedPurchase& purchase) {
    // Bought at the store: from here the outbox carries the report, however long it takes.
    inFlight_ = false;
    // Copied to a local so that the report and the later thank-you name the same amount even if
    // another offer overwrites offeredCoins_ in the meantime.
    const int coins = offeredCoins_;
    Say("Adding " + std::to_string(coins) + " coins...");
    // The report is stored before it is sent. For 500 coins its type reads "purchased 500 coins".
    PendingScoreReport::Set(world(), coins, ReportType(coins));
    auto self = ref<CoinShop>();
    auto& world = this->world();
    PendingScoreReport::Send(
        world, BackendSettings::Load(world).basePath,
        [self, coins] {
            // The score is read again even when the popup has closed by now; only the thank-you
            // needs the shop.
            if (auto* api = RestAPI::Instance()) api->GetUpdatedScore();
            if (auto* shop = self.get()) shop->OnCredited(coins);
        },
        purchase.purchaseToken);
}

void CoinShop::OnFailed(const std::string& reason) {
    inFlight_ = false;
    engine::Log::Info("purchase not made: " + reason);
    // Only the exact reason "cancelled" counts as the player's own choice; other reasons are shown
    // as they came.
    Say(reason == "cancelled" ? "Purchase cancelled." : "The purchase did not go through: " + reason);
}

void CoinShop::OnCredited(int coins) { Say("Thank you! " + std::to_string(coins) + " coins are yours."); }

void CoinShop::Say(const std::string& text) {
    if (note) note->text = text;
}

BW_REGISTER_COMPONENT(CoinShop, "CoinShop") {
    r.Field("note", &CoinShop::note);
    r.Field("confirmPanel", &CoinShop::confirmPanel);
    r.Field("confirmText", &CoinShop::confirmText);
    r.Operation("Buy", &CoinShop::Buy);
    r.Operation("ConfirmYes", &CoinShop::ConfirmYes);
    r.Operation("ConfirmNo", &CoinShop::ConfirmNo);
}
