#pragma once
// Puts an interstitial on a screen one second after the screen opens (and
// whenever StartShowAd is called).
#include "engine/Component.h"
#include "engine/Routine.h"

class InterstitialAds : public engine::Component {
public:
    static constexpr float kDelay = 1.0f;

    void Start() override;
    void StartShowAd();

private:
    engine::Routine ShowAdsDelay();
};
