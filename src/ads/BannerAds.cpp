/*
 * Asks the level side's manager for the banner; shown_ ensures that only a component that asked
 * for it hides it.
 */
#include "ads/BannerAds.h"

#include "ads/AdManagerApplovin.h"
#include "engine/ComponentRegistry.h"

BW_REGISTER_COMPONENT(BannerAds, "BannerAds") {}

void BannerAds::Start() {
    if (AdManagerApplovin* ads = AdManagerApplovin::instance()) {
        ads->ShowBanner();
        shown_ = true;
    }
}

void BannerAds::OnDestroy() {
    if (!shown_) return;
    if (AdManagerApplovin* ads = AdManagerApplovin::instance()) ads->HideBanner();
}
