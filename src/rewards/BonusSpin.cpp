/*
 * Runs a popup with a prize wheel: it takes the price, spins a physics body for a partly random
 * time and pays out the segment that ends up highest. BuyStartSpin() leads to StartSpin(), which
 * saves a pending mark and starts SpinSequence(). That coroutine sets spin and stopspin, which
 * FixedUpdate() reads to drive the wheel, and ends in CheckSpin() and PayOut(), which clears the
 * mark. If the mark is still set when the popup is next shown, ResumeInterruptedSpin() pays out
 * from the saved angle.
 */
#include "rewards/BonusSpin.h"

#include <algorithm>
#include <cmath>

#include "backend/BackendSettings.h"
#include "backend/PendingScoreReport.h"
#include "engine/Button.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Rigidbody2D.h"
#include "engine/Text.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "level/GUICounter.h"
#include "level/GameManager.h"
#include "platform/Preferences.h"
#include "rewards/BonusSpinButton.h"
#include "screens/PopupManager.h"
#include "screens/RewardPopup.h"

namespace Zephrane::Scripts::GameGUI::BonusSpin {

BW_REGISTER_COMPONENT(BonusSpin, "BonusSpin") {
    r.Base<Popups::Popup>();
    r.Field("wheel", &BonusSpin::wheel);
    r.Field("coins", &BonusSpin::coins);
    r.Field("boosts", &BonusSpin::boosts);
    r.Field("rb", &BonusSpin::rb);
    r.Field("velocity", &BonusSpin::velocity);
    r.Field("stoptime", &BonusSpin::stoptime);
    r.Field("priceButton", &BonusSpin::priceButton);
    r.Field("spinPrice", &BonusSpin::spinPrice);
    r.Field("closeButton", &BonusSpin::closeButton);
    r.Field("buyPlayButton", &BonusSpin::buyPlayButton);
    r.Operation("BuyStartSpin", &BonusSpin::BuyStartSpin);
    r.Operation("StartSpin", &BonusSpin::StartSpin);
    r.Operation("CheckSpin", &BonusSpin::CheckSpin);
    r.Operation("EnableSpinButton", &BonusSpin::EnableSpinButton);
}

int BonusSpin::Spinned() const {
    auto* prefs = world().Service<platform::Preferences>();
    return prefs ? prefs->GetInt("Spinned", 0) : 0;
}

// The number of spins so far picks the price, held at the last entry. With prices 0, 50, 100 the
// first spin is free, the second costs 50, and the third and later ones cost 100. Entry 0 is never
// read, as index 0 returns 0 at once, so a list with one entry makes every spin free.
int BonusSpin::NextPrice() const {
    const int n = Spinned(), L = static_cast<int>(spinPrice.size());
    if (n < 0 || L == 0 || std::min(n, L - 1) < 1) return 0;
    return spinPrice[static_cast<std::size_t>(std::min(n, L - 1))];
}

void BonusSpin::SetInteractable(bool buy, bool close) {
    if (engine::Button* button = buyPlayButton.get()) button->interactable = buy;
    if (engine::GameObject* object = closeButton.get())
        if (auto* button = object->GetComponent<engine::Button>()) button->interactable = close;
}

void BonusSpin::ShowBeforeAnimation() {
    SetInteractable(true, true);
    // A flag left over from an earlier spin would make BuyStartSpin() return without doing
    // anything.
    spin = stopspin = false;
    const int price = NextPrice();
    if (engine::Text* label = priceButton.get()) label->text = price == 0 ? "Free" : std::to_string(price);
    if (engine::GameObject* icon = coins.get()) icon->SetActive(price != 0);
    // The link to the button is made before resuming, because a resumed spin raises OnSpinEvent
    // through bonusSpinButton.
    if (auto* button = world().FindObjectOfType<BonusSpinButton>()) {
        bonusSpinButton = button->ref<BonusSpinButton>();
        button->spin = ref<BonusSpin>();
        button->CheckForSpin();
    }
    ResumeInterruptedSpin();
}

void BonusSpin::BuyStartSpin() {
    // The two flags cover the spinning and the slowing phase, so a second press during either is
    // ignored and costs nothing.
    if (spin || stopspin) return;
    SetInteractable(false, true);
    const int price = NextPrice();
    if (price == 0) return StartSpin();
    GameManager* game = GameManager::Instance();
    // Without a game manager, or when the purchase is refused, both buttons come back and no spin
    // is counted.
    if (!game || !game->Purchasing(price)) return SetInteractable(true, true);
    // The price is reported as a negative amount, and only once the purchase has gone through; a
    // free spin has returned before this.
    PendingScoreReport::Set(world(), -price, kPriceReport);
    PendingScoreReport::Send(world(), BackendSettings::Load(world()).basePath);
    StartSpin();
}

float BonusSpin::WheelAngle() const {
    const engine::GameObject* object = wheel.get();
    return object ? object->transform().localRotation : 0.0f;
}

void BonusSpin::StartSpin() {
    if (spin || stopspin) return;
    auto* prefs = world().Service<platform::Preferences>();
    if (prefs) {
        // Paid for from here on: a spin cut short still pays.
        prefs->SetInt(kPendingKey, 1);
        // This is the angle before the spin, as the final one is not known yet. An interrupted
        // spin therefore pays the segment that is highest at this angle.
        prefs->SetFloat(kPendingAngleKey, WheelAngle());
        // The spin is counted at its start, so NextPrice() moves on even if the spin is cut short.
        prefs->SetInt("Spinned", Spinned() + 1);
        // Saving comes before the coroutine starts, so the mark is written before the wheel moves.
        prefs->Save();
    }
    StartCoroutine(SpinSequence());
}

engine::Routine BonusSpin::SpinSequence() {
    SetInteractable(false, false);
    spin = true;
    if (engine::Rigidbody2D* body = rb.get()) body->angularVelocity = velocity;
    // Full speed lasts stoptime plus up to 2 random seconds, then the slowing takes 3 more. With a
    // stoptime of 4 the prize comes 7 to 9 seconds after the start.
    co_await engine::WaitForSeconds(stoptime + world().random().Range(0.0f, 2.0f));
    spin = false;
    stopspin = true;
    co_await engine::WaitForSeconds(3.0f);
    stopspin = false;
    CheckSpin();
    if (BonusSpinButton* button = bonusSpinButton.get()) button->OnSpinEvent.Invoke();
    Hide();
}

void BonusSpin::FixedUpdate() {
    engine::Rigidbody2D* body = rb.get();
    if (!body) return;
    // While spin is set, the speed is renewed at each physics step, so drag cannot slow the wheel.
    // Afterwards each step adds fixedDeltaTime, one unit per second, and only while the velocity
    // is negative.
    if (spin) body->angularVelocity = velocity;
    else if (stopspin && body->angularVelocity < 0) body->angularVelocity += world().time().fixedDeltaTime;
}

// Places each segment on a unit circle at its own angle plus the wheel's, and takes the one with
// the greatest y. With the wheel at 30 degrees, segments at 0, 60 and 120 stand at 30, 90 and 150;
// their heights are 0.5, 1 and 0.5, so the middle one wins. Empty references are skipped, and with
// no segment left the result is null.
RewardWheel* BonusSpin::HighestSegment(float wheelDegrees) const {
    struct Placed {
        RewardWheel* segment;
        float x, y;
    };
    std::vector<Placed> placed;
    for (const auto& ref : boosts)
        if (RewardWheel* segment = ref.get()) {
            const float radians = (segment->AngleOnWheel() + wheelDegrees) * 3.14159265f / 180.0f;
            // To a thousandth, so segments level with each other tie as they look.
            placed.push_back(
                {segment, std::round(std::cos(radians) * 1000) / 1000, std::round(std::sin(radians) * 1000) / 1000});
        }
    if (placed.empty()) return nullptr;
    // The order of the two sorts matters: the second is stable, so segments of equal height stay
    // sorted by x and the right-hand one wins. At 60 and 120 degrees both heights round to 0.866,
    // and the one at 60 wins with x 0.5 against -0.5.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.x > b.x; });
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.y > b.y; });
    return placed.front().segment;
}

void BonusSpin::CheckSpin() {
    if (RewardWheel* segment = HighestSegment(WheelAngle())) PayOut(*segment);
}

namespace {

Popups::RewardTypes RewardTypeOf(const RewardWheel& segment) {
    switch (segment.type) {
        case RewardWheel::Rocket: return Popups::RewardTypes::Rocket;
        case RewardWheel::Bomb: return Popups::RewardTypes::Bomb;
        case RewardWheel::Pinwheel: return Popups::RewardTypes::Pinwheel;
        case RewardWheel::Hammer: return Popups::RewardTypes::Hammer;
        // None, which PayOut() treats as a coin prize, ends up here.
        default: return Popups::RewardTypes::Coins;
    }
}

} // namespace

// The prize first, then the pending mark cleared: a crash in between pays again rather than never.
void BonusSpin::PayOut(RewardWheel& segment) {
    auto* prefs = world().Service<platform::Preferences>();
    if (segment.type == RewardWheel::None) {
        // Coins go to the running game's counter if there is one, otherwise straight into the
        // stored total.
        if (GameManager* game = GameManager::Instance(); game && game->coins)
            game->coins->IncrementValue(segment.count);
        else if (prefs) prefs->SetInt("coins", prefs->GetInt("coins", 0) + segment.count);
        PendingScoreReport::Set(world(), segment.count, kPrizeReport);
        PendingScoreReport::Send(world(), BackendSettings::Load(world()).basePath);
    } else if (prefs && !segment.TypeName().empty()) {
        // Other prizes are counted in the preferences under the segment's type name.
        const std::string key(segment.TypeName());
        prefs->SetInt(key, prefs->GetInt(key, 0) + segment.count);
    }
    if (prefs) {
        prefs->SetInt(kPendingKey, 0);
        prefs->Save();
    }
    // The popup comes after the mark is cleared, so quitting while it is open does not pay the
    // prize a second time.
    if (auto* popups = Popups::PopupManager::Instance())
        if (auto* reward = dynamic_cast<Popups::RewardPopup*>(popups->Show("rewardPopup")))
            reward->SetReward(RewardTypeOf(segment));
}

bool BonusSpin::ResumeInterruptedSpin() {
    auto* prefs = world().Service<platform::Preferences>();
    if (!prefs || prefs->GetInt(kPendingKey, 0) != 1) return false;
    // The wheel must be turned first, because CheckSpin() reads the angle back from it. The rest
    // ends as SpinSequence() does, with the event and Hide().
    if (engine::GameObject* object = wheel.get())
        object->transform().localRotation = prefs->GetFloat(kPendingAngleKey, 0);
    CheckSpin();
    if (BonusSpinButton* button = bonusSpinButton.get()) button->OnSpinEvent.Invoke();
    Hide();
    return true;
}

void BonusSpin::EnableSpinButton() {
    // The button is looked up in the world because bonusSpinButton is set only once the popup has
    // been shown.
    if (auto* button = world().FindObjectOfType<BonusSpinButton>())
        if (auto* clickable = button->gameObject().GetComponent<engine::Button>()) clickable->interactable = true;
}

} // namespace Zephrane::Scripts::GameGUI::BonusSpin
