#pragma once
// The bonus wheel popup. The first spin of a 24-hour window is free, the
// following ones cost coins from the price list (the list, not the label,
// decides the charge); the wheel is driven, then coasts to rest, and the
// segment that ends up highest is paid out. Coin prizes and prices are
// reported to the backend. A paid spin cut short by quitting pays on the next start.
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Routine.h"
#include "rewards/RewardWheel.h"
#include "screens/Popup.h"

namespace engine {
class Button;
class GameObject;
class Rigidbody2D;
class Text;
} // namespace engine

namespace Zephrane::Scripts::GameGUI::BonusSpin {

class BonusSpinButton;

class BonusSpin : public Popups::Popup {
public:
    static constexpr const char* kPrizeReport = "BONUS_SPIN";
    static constexpr const char* kPriceReport = "SPIN_PRICE";
    static constexpr const char* kPendingKey = "SpinPending";           // 1 while a spin has not paid out
    static constexpr const char* kPendingAngleKey = "SpinPendingAngle"; // the wheel's angle when it began

    engine::Ref<engine::GameObject> wheel;
    bool spin = false;
    bool stopspin = false;
    engine::Ref<engine::GameObject> coins;
    std::vector<engine::Ref<RewardWheel>> boosts;
    engine::Ref<engine::Rigidbody2D> rb;
    float velocity = -3000;
    float stoptime = 3;
    engine::Ref<engine::Text> priceButton;
    std::vector<int> spinPrice;
    engine::Ref<engine::GameObject> closeButton;
    engine::Ref<engine::Button> buyPlayButton; // "Image/BuyPlay"
    engine::Ref<BonusSpinButton> bonusSpinButton;

    void ShowBeforeAnimation() override;
    void FixedUpdate() override;

    void BuyStartSpin();
    void StartSpin();
    void CheckSpin();
    void EnableSpinButton();

    // The price of the next spin from the list: 0 when it is free.
    int NextPrice() const;
    // The segment highest on screen with the wheel turned to this angle.
    RewardWheel* HighestSegment(float wheelDegrees) const;
    // A paid spin the game closed on: the wheel stands where it began and pays that segment.
    bool ResumeInterruptedSpin();

private:
    engine::Routine SpinSequence();
    void PayOut(RewardWheel& segment);
    void SetInteractable(bool buy, bool close);
    int Spinned() const;
    float WheelAngle() const;
};

} // namespace Zephrane::Scripts::GameGUI::BonusSpin
