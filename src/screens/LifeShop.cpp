/*
 * Refills the player's lives for coins or for a watched video, and hides itself when the game
 * reports them full. Each showing takes a fresh copy of the settings, and the price label, the
 * charge and the cap of lives come from that copy. Both ways of paying end in RefillLives and
 * Hide; the video way runs from StartRewarded to OnRewarded or FailedToShowOrClosed, which share
 * instanceRewardPopup.
 */
#include "screens/LifeShop.h"

#include <string>

#include "engine/ComponentRegistry.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "level/GUICounter.h"
#include "level/GameManager.h"
#include "platform/Preferences.h"
#include "screens/PopupManager.h"
#include "screens/RewardPopup.h"

namespace Zephrane::Scripts::Popups {

thread_local engine::Ref<LifeShop> LifeShop::popup;

BW_REGISTER_COMPONENT(LifeShop, "LifeShop") {
    r.Base<Popup>();
    r.Field("price", &LifeShop::price);
    r.Operation("BuyLife", &LifeShop::BuyLife);
    r.Operation("StartRewarded", &LifeShop::StartRewarded);
    r.Operation("OnRewarded", &LifeShop::OnRewarded);
    r.Operation("FailedToShowOrClosed", &LifeShop::FailedToShowOrClosed);
}

void LifeShop::ShowBeforeAnimation() {
    popup = ref<LifeShop>();
    gameSettings = Settings();
    if (engine::Text* label = price.get()) label->text = std::to_string(gameSettings.refillLifeCost);
    const GameManager* game = GameManager::Instance();
    if (game && game->IsLifeFull()) Hide();
}

void LifeShop::BuyLife() {
    // A second tap while the shop is already closing must not charge again.
    if (hiding()) return;
    GameManager* game = GameManager::Instance();
    if (!game || !game->Purchasing(gameSettings.refillLifeCost)) return;
    RefillLives();
    Hide();
}

void LifeShop::StartRewarded() {
    PopupManager* manager = PopupManager::Instance();
    auto* reward = manager ? dynamic_cast<RewardPopup*>(manager->Show("rewardPopup")) : nullptr;
    if (!reward) return;
    instanceRewardPopup = reward->ref<RewardPopup>();
    reward->SetAlpha(0);
    reward->SetReward(RewardTypes::Life);
}

void LifeShop::OnRewarded() {
    // The lives are paid even if the reward popup is gone by now.
    RefillLives();
    if (RewardPopup* reward = instanceRewardPopup.get()) reward->SetAlpha(1);
    Hide();
}

void LifeShop::FailedToShowOrClosed() {
    RewardPopup* reward = instanceRewardPopup.get();
    // OnRewarded makes the popup opaque, so zero alpha means the video has not paid; a close
    // reported after the payout leaves the reward on screen.
    if (reward && reward->Alpha() <= 0) reward->Hide();
}

// The life counter of the screen goes back to its default, which is full; a
// screen without one has the stored lives set to the cap.
void LifeShop::RefillLives() {
    GameManager* game = GameManager::Instance();
    GUICounter* counter = game ? game->lives.get() : nullptr;
    // Without a counter from the game, the last one found with the save name "life" is used.
    if (!counter)
        for (GUICounter* candidate : world().FindObjectsOfType<GUICounter>())
            if (candidate->saveName == "life") counter = candidate;
    if (counter && !counter->defaultField.empty()) {
        counter->RestoreDefault();
    } else if (counter) {
        counter->SetValue(gameSettings.CapOfLife);
    } else if (auto* prefs = world().Service<platform::Preferences>()) {
        prefs->SetInt("life", gameSettings.CapOfLife);
        prefs->Save();
    }
}

} // namespace Zephrane::Scripts::Popups
