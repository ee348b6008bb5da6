/*
 * Sits out the delay in a coroutine and looks the ad manager up only afterwards, so with none
 * alive at that moment no ad is asked for.
 */
#include "ads/InterstitialAds.h"

#include "ads/AdManagerApplovin.h"
#include "engine/ComponentRegistry.h"

BW_REGISTER_COMPONENT(InterstitialAds, "InterstitialAds") { r.Operation("StartShowAd", &InterstitialAds::StartShowAd); }

void InterstitialAds::Start() { StartShowAd(); }

void InterstitialAds::StartShowAd() { StartCoroutine(ShowAdsDelay()); }

engine::Routine InterstitialAds::ShowAdsDelay() {
    co_await engine::WaitForSeconds(kDelay);
    if (AdManagerApplovin* ads = AdManagerApplovin::instance()) ads->ShowApplovinInterstitialAd();
}
