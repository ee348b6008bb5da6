#pragma once
// The home side's ad manager: the lucky wheel's rewarded video, the app-open
// ad after the start screen's loading bar, and its own interstitial, banner,
// medium rectangle and rewarded interstitial. While a full-screen ad is on
// screen the game clock stands still and the sound is off; both come back to
// what they were before the ad, also when the ad's end is never reported.
#include <functional>
#include <string>
#include <vector>

#include "ads/AdLoader.h"
#include "ads/AdSettings.h"
#include "engine/Component.h"
#include "engine/Routine.h"
#include "platform/Ads.h"

class HomeScreen : public engine::Component {
public:
    // Longest a full-screen ad may hold the game frozen without reporting its end.
    static constexpr float kFreezeTimeout = 90.0f;
    using OnRewardFinished = std::function<void(bool rewarded)>;

    static HomeScreen* instance();

    bool isBannerShowing = false;
    bool isMRecShowing = false;
    int interstitialRetryAttempt = 0;
    int rewardedRetryAttempt = 0;
    int rewardedInterstitialRetryAttempt = 0;
    AdSettings settings;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused);

    void ShowInterstitial();
    void ShowRewardedAd();
    // The same video; onFinished(true) once the network has confirmed it was
    // watched to the end, onFinished(false) when it was closed early, failed
    // or could not be shown. For callers that pay their own reward.
    void ShowRewardedAd(OnRewardFinished onFinished);
    void ShowRewardedInterstitialAd();
    void ShowBanner();
    void HideBanner();
    void ToggleBannerVisibility();
    void ShowOpenAd();
    void InitializeMRecAds();
    void ToggleMRecVisibility();
    void InitializeOpenAppAds();

    void GAEventStart(std::string) {}
    void GAEventEndComplete(std::string) {}
    void GAEventEndFail(std::string) {}

    bool frozen() const { return frozenScale_ || frozenSound_; }

private:
    void OnInitialized();
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void InitializeRewardedInterstitialAds();
    void InitializeBannerAds();
    void Load(platform::FullScreenAdFormat format);
    const std::string& UnitOf(platform::FullScreenAdFormat format) const;
    void Retry(int& attempt, platform::FullScreenAdFormat format);
    bool Reachable() const;
    int Pref(const char* key) const;
    platform::Ads* Service() const;

    void FreezeTime();
    void FreezeSound();
    void Restore();
    void FinishReward(bool rewarded, const platform::AdInfo& info);

    AdLoader loader_{*this, AdLoader::AfterLoad::ResetAttempts};
    bool discarded_ = false;
    bool frozenScale_ = false;
    bool frozenSound_ = false;
    float scaleBefore_ = 1;
    float volumeBefore_ = 1;
    float frozenAt_ = 0;
    OnRewardFinished onRewardFinished_;
    std::vector<platform::Ads::ListenerId> listeners_;
};
