/*
 * Connects a button's registered operations to the ad manager and hides the button through its
 * CanvasGroup. Enabling it shows the button, or hides it and leaves WaitForAds to bring it back.
 * Rewarded videos are asked for at once, interstitials from a coroutine after a short delay. The
 * two OnRewarded operations pass the outcome on to the events that listeners attach to.
 */
#include "ads/ShowAdsByButton.h"

#include "ads/AdManagerApplovin.h"
#include "engine/Button.h"
#include "engine/CanvasGroup.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "level/GameManager.h"
#include "platform/Preferences.h"

BW_REGISTER_COMPONENT(ShowAdsByButton, "ShowAdsByButton") {
    r.Field("checkRewardedAvailable", &ShowAdsByButton::checkRewardedAvailable);
    r.Operation("ShowRewardedAd", &ShowAdsByButton::ShowRewardedAd);
    r.Operation("ShowInterstitial", &ShowAdsByButton::ShowInterstitial);
    r.Operation("StartShowAd", &ShowAdsByButton::StartShowAd);
    r.Operation("OnRewardedShown", &ShowAdsByButton::OnRewardedShown);
    r.Operation("OnRewardedFail", &ShowAdsByButton::OnRewardedFail);
}

void ShowAdsByButton::Awake() {
    // A group that is already set is kept. With none set and none on this object, SetVisible does
    // nothing and the button stays as it is.
    if (canvasGroup) return;
    if (auto* group = gameObject().GetComponent<engine::CanvasGroup>()) canvasGroup = group->ref<engine::CanvasGroup>();
}

void ShowAdsByButton::OnEnable() {
    // Visibility is reset on every enable, so a button left hidden by an earlier wait does not
    // stay so when no wait applies.
    SetVisible(true);
    if (checkRewardedAvailable && FirstActionIsShowRewardedAd()) {
        SetVisible(false);
        StartCoroutine(WaitForAds());
    }
}

// Just the first onClick call counts, compared by the operation name registered above, so the two
// texts must stay equal. A button whose first call is ShowInterstitial is never hidden.
bool ShowAdsByButton::FirstActionIsShowRewardedAd() const {
    auto* button = gameObject().GetComponent<engine::Button>();
    return button && !button->onClick.calls.empty() && button->onClick.calls.front().method == "ShowRewardedAd";
}

void ShowAdsByButton::SetVisible(bool visible) {
    if (engine::CanvasGroup* group = canvasGroup.get()) {
        group->alpha = visible ? 1.0f : 0.0f;
        group->interactable = visible;
        group->blocksRaycasts = visible;
    }
}

engine::Routine ShowAdsByButton::WaitForAds() {
    co_await engine::WaitUntil([this] { return adsAvaiable(); });
    SetVisible(true);
}

void ShowAdsByButton::ShowRewardedAd(std::string placement) {
    // Stored before the ad is requested, so code that reads it during the video finds this
    // placement and not the one before.
    if (GameManager* game = GameManager::Instance()) game->str_rewardedType = std::move(placement);
    if (AdManagerApplovin* ads = AdManagerApplovin::instance()) ads->ShowRewardedAd();
}

void ShowAdsByButton::ShowInterstitial(std::string) {
    // An unset tutorialShown reads as 0, so no interstitial is started until it has been stored as
    // something else. StartShowAd goes without this check.
    auto* prefs = world().Service<platform::Preferences>();
    if (prefs && prefs->GetInt("tutorialShown", 0) != 0) StartCoroutine(ShowInterstitialLater());
}

void ShowAdsByButton::StartShowAd() { StartCoroutine(ShowInterstitialLater()); }

engine::Routine ShowAdsByButton::ShowInterstitialLater() {
    co_await engine::WaitForSeconds(kInterstitialDelay);
    if (AdManagerApplovin* ads = AdManagerApplovin::instance()) ads->ShowApplovinInterstitialAd();
}

void ShowAdsByButton::OnRewardedShown() { OnRewaredeShown.Invoke(); }
void ShowAdsByButton::OnRewardedFail() { OnRewardedFailed.Invoke(); }
