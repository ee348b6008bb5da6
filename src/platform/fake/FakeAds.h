#pragma once
// An ad service for tests. Loads succeed unless a failure is scripted; every
// event is delivered by the next Poll (the next frame), never inside the call
// that caused it. A shown ad stays on screen until the test finishes it,
// watched to the end or closed early.
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/AdListeners.h"
#include "platform/Ads.h"

namespace platform {

class FakeAds : public Ads {
public:
    void SetSdkKey(std::string sdkKey) override { sdkKey_ = std::move(sdkKey); }
    void Initialize(std::function<void()> onInitialized) override;
    bool IsInitialized() const override { return initialized_; }

    ListenerId AddListener(FullScreenAdFormat format, FullScreenAdListener listener) override;
    ListenerId AddViewListener(AdViewFormat format, AdViewListener listener) override;
    void RemoveListener(ListenerId id) override { listeners_.Remove(id); }

    void Load(FullScreenAdFormat format, const std::string& adUnitId) override;
    bool IsReady(FullScreenAdFormat format, const std::string& adUnitId) const override;
    void Show(FullScreenAdFormat format, const std::string& adUnitId, const std::string& placement = {}) override;

    void CreateAdView(AdViewFormat format, const std::string& adUnitId, AdViewPosition position) override;
    void ShowAdView(AdViewFormat format, const std::string& adUnitId) override;
    void HideAdView(AdViewFormat format, const std::string& adUnitId) override;
    void SetAdViewBackgroundColor(AdViewFormat format, const std::string& adUnitId, AdColor color) override;

    void Poll() override;

    // --- the script
    // The next loads of this unit fail with these codes, one per load.
    void FailNextLoads(const std::string& adUnitId, std::vector<AdErrorCode> codes);
    void FailNextDisplay(const std::string& adUnitId) { failDisplay_.insert(adUnitId); }
    // Ends the ad on screen: watched to the end (a rewarded ad pays, then hides) or closed early.
    void FinishShowing(bool watchedToEnd);
    // The ad on screen disappears without its hidden event (a broken network SDK).
    void LoseShowing() { showing_.reset(); }
    bool Showing() const { return showing_.has_value(); }

    // --- what the game asked for
    const std::string& sdkKey() const { return sdkKey_; }
    int loads(const std::string& adUnitId) const;
    int shows(const std::string& adUnitId) const;
    bool viewShown(AdViewFormat format) const { return viewsShown_.contains(format); }
    AdColor viewBackground(AdViewFormat format) const;

private:
    struct OnScreen {
        FullScreenAdFormat format;
        AdInfo info;
    };
    void Later(std::function<void()> event) { due_.push_back(std::move(event)); }
    static bool Rewarding(FullScreenAdFormat format);

    AdListeners listeners_;
    std::string sdkKey_;
    bool initialized_ = false;
    std::deque<std::function<void()>> due_;
    std::map<std::string, std::deque<AdErrorCode>> failLoads_;
    std::set<std::string> failDisplay_;
    std::set<std::string> ready_;
    std::map<std::string, int> loads_, shows_;
    std::optional<OnScreen> showing_;
    std::set<AdViewFormat> viewsShown_;
    std::map<AdViewFormat, AdColor> backgrounds_;
    int nextRequest_ = 1;
};

} // namespace platform
