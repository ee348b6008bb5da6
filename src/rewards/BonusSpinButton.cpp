/*
 * Shows or hides the home screen's way into the bonus wheel, judging by two stored values: the
 * date text "Spin" and the count "Spinned". A check waits until the server date is known, then
 * compares the last spin with the 24-hour window and the count with the popup's price list. When
 * the popup reports a paid spin, the date is stored and the check runs again. A spin left pending
 * opens the popup by the same route as a click.
 */
#include "rewards/BonusSpinButton.h"

#include <algorithm>

#include "clock/DateTime.h"
#include "clock/ServerTime.h"
#include "engine/Button.h"
#include "engine/CanvasGroup.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "platform/Preferences.h"
#include "rewards/BonusSpin.h"
#include "screens/PopupManager.h"

namespace Zephrane::Scripts::GameGUI::BonusSpin {

BW_REGISTER_COMPONENT(BonusSpinButton, "BonusSpinButton") {
    r.Operation("CheckForSpin", &BonusSpinButton::CheckForSpin);
    r.Operation("CheckSpin", &BonusSpinButton::CheckSpin);
    r.Operation("OnClick", &BonusSpinButton::OnClick);
    r.Operation("OnSpin", &BonusSpinButton::OnSpin);
    r.Operation("SetDate", &BonusSpinButton::SetDate);
}

void BonusSpinButton::Start() {
    OnSpinEvent.Subscribe(*this, [this] { OnSpin(); }); // the spin's date is stored once it has paid
    CheckForSpin();
    auto* clock = ServerTime::THIS();
    if (clock && clock->dateReceived) return ResumePendingSpin();
    waitToResume_ = ServerTime::OnDateReceived.Subscribe([this] {
        // Detached first, so a later server date does not open the popup a second time.
        waitToResume_.Detach();
        ResumePendingSpin();
    });
}

// A paid spin the game closed on pays out, once the server date is known.
void BonusSpinButton::ResumePendingSpin() {
    auto* prefs = world().Service<platform::Preferences>();
    if (prefs && prefs->GetInt(BonusSpin::kPendingKey, 0) == 1) OnClick();
}

void BonusSpinButton::OnDisable() {
    waitForServerDate_.Detach();
    waitToResume_.Detach();
}

void BonusSpinButton::CheckForSpin() {
    auto* clock = ServerTime::THIS();
    if (clock && clock->dateReceived) return CheckSpin();
    // A repeated call while the date is still awaited keeps the one subscription.
    if (!waitForServerDate_.Attached())
        waitForServerDate_ = ServerTime::OnDateReceived.Subscribe([this] {
            waitForServerDate_.Detach();
            CheckSpin();
        });
}

// Hidden here means see-through and not clickable: the button keeps its place.
void BonusSpinButton::SetShown(bool shown) {
    if (auto* group = gameObject().GetComponent<engine::CanvasGroup>()) {
        group->alpha = shown ? 1.0f : 0.0f;
        group->interactable = group->blocksRaycasts = shown;
    }
    if (auto* button = gameObject().GetComponent<engine::Button>()) button->interactable = shown;
}

void BonusSpinButton::CheckSpin() {
    auto* prefs = world().Service<platform::Preferences>();
    auto* clock = ServerTime::THIS();
    if (!prefs) return;
    const std::string stored = prefs->GetString("Spin", "");
    // With no date, or the minimum date, no window is running, so the count is not looked at.
    if (stored.empty() || stored == DateTime::MinValue().Text()) return SetShown(true);
    auto last = DateTime::ParseText(stored);
    // An unreadable date, or no popup to take the price list from, leaves the button as it stands.
    if (!last || !spin) return;
    const int n = prefs->GetInt("Spinned", 0);
    const int L = static_cast<int>(spin->spinPrice.size());
    // The count is held between 0 and the list's length: with 5 prices, a stored 7 becomes 5 and a
    // stored -1 becomes 0.
    const int k = n < 0 ? 0 : std::min(n, L);
    const DateTime now = clock ? clock->serverTime : DateTime::LocalNow(world().clock());
    const double since = now.SecondsSince(last.value());
    if (since < kWindowSeconds && k >= L) return SetShown(false);
    // Exactly 86400 seconds already counts as a new window, so the count starts again at 0.
    if (since >= kWindowSeconds) prefs->SetInt("Spinned", 0);
    SetShown(true);
}

void BonusSpinButton::OnClick() {
    if (auto* popups = Popups::PopupManager::Instance()) popups->Show("bonusSpin");
}

void BonusSpinButton::OnSpin() {
    // The date goes first because CheckSpin reads it back from the preferences.
    SetDate();
    CheckSpin();
}

void BonusSpinButton::SetDate() {
    auto* prefs = world().Service<platform::Preferences>();
    auto* clock = ServerTime::THIS();
    if (!prefs) return;
    prefs->SetString("Spin", (clock ? clock->serverTime : DateTime::LocalNow(world().clock())).Text());
    prefs->Save();
}

} // namespace Zephrane::Scripts::GameGUI::BonusSpin
