#pragma once
// A button that asks for a rewarded video for a named reward placement (or an
// interstitial). With checkRewardedAvailable it hides itself until a video
// can be offered.
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class CanvasGroup;
}

class ShowAdsByButton : public engine::Component {
public:
    static constexpr float kInterstitialDelay = 0.5f;

    engine::Event<> OnRewaredeShown;
    engine::Event<> OnRewardedFailed;
    bool checkRewardedAvailable = false;
    engine::Ref<engine::CanvasGroup> canvasGroup;

    void Awake() override;
    void OnEnable() override;

    void ShowRewardedAd(std::string placement);
    void ShowInterstitial(std::string placement);
    void StartShowAd();
    void OnRewardedShown();
    void OnRewardedFail();
    bool adsAvaiable() const { return true; }

private:
    bool FirstActionIsShowRewardedAd() const;
    void SetVisible(bool visible);
    engine::Routine WaitForAds();
    engine::Routine ShowInterstitialLater();
};
