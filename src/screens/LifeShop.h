#pragma once
// Opened whenever a life is needed and none is left: refill every life for
// coins, or watch a video for them. With lives already full it closes at once.
#include "engine/Ref.h"
#include "level/GameSettings.h"
#include "screens/Popup.h"

namespace engine {
class Text;
}

namespace Zephrane::Scripts::Popups {

class RewardPopup;

class LifeShop : public Popup {
public:
    static thread_local engine::Ref<LifeShop> popup; // the shop on screen, for the rewarded-video routing

    GameSettings gameSettings;
    engine::Ref<engine::Text> price;
    engine::Ref<RewardPopup> instanceRewardPopup;

    void ShowBeforeAnimation() override;

    void BuyLife();
    // The video button: the reward popup waits, see-through, for the video to pay.
    void StartRewarded();
    void OnRewarded();
    // The video failed or was closed early: the waiting reward popup goes, the shop stays.
    void FailedToShowOrClosed();

private:
    void RefillLives();
};

} // namespace Zephrane::Scripts::Popups
