#pragma once
// The level side's ad manager, on the object "AdsManager": the interstitial
// after a level, the banner, and the rewarded videos of the out-of-moves and
// life-shop offers. A reward goes to the offer that asked for the video this
// manager showed, once; ads shown by the home side's manager pay nothing here.
#include <string>
#include <vector>

#include "ads/AdLoader.h"
#include "ads/AdSettings.h"
#include "engine/Component.h"
#include "engine/Routine.h"
#include "platform/Ads.h"

class AdManagerApplovin : public engine::Component {
public:
    static AdManagerApplovin* instance();

    int rewardedRetryAttempt = 0;
    int interstitialRetryAttempt = 0;
    AdSettings settings;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ShowApplovinInterstitialAd();
    void ShowInterstitial();
    void RewardedAd();
    void ShowRewardedAd();
    void ShowBanner();
    void HideBanner();
    void MyAdsWorking();

    // Whether a video this manager showed may still pay, and for which placement.
    bool awaitingReward() const { return awaiting_; }
    const std::string& awaitedPlacement() const { return awaitedPlacement_; }

private:
    void OnInitialized();
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void InitializeBannerAds();
    void LoadInterstitial();
    void LoadRewardedAd();
    bool AdsRemoved() const;
    platform::Ads* Service() const;

    void OnRewardedAdReceivedReward(const platform::AdInfo& info);
    void OnRewardedAdHidden(const platform::AdInfo& info);
    void RouteReward(const std::string& placement);

    void GiveUpWaiting();
    engine::Routine GiveUpNextFrame();

    // Failures are never forgotten here: after six, every retry waits 64 s.
    AdLoader loader_{*this, AdLoader::AfterLoad::KeepCounting};
    bool awaiting_ = false;
    std::string awaitedPlacement_;
    std::vector<platform::Ads::ListenerId> listeners_;
};
