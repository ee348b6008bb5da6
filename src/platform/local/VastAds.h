#pragma once
// The desktop ad service: house ads from the local ad network. Each load asks
// GET {base}ads/vast?unit=&kind=&request= for a VAST 4 answer, fetches its PNG
// creative and keeps the ad ready; a show hands it to the game's presenter,
// fires the impression and tracking addresses as the viewer goes, and pays a
// rewarded ad only when the network confirms that this request was completed.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/AdListeners.h"
#include "platform/AdPresenter.h"
#include "platform/Ads.h"
#include "platform/Http.h"
#include "platform/local/VastParser.h"

namespace platform {

class VastAds : public Ads {
public:
    VastAds(std::shared_ptr<HttpClient> http, std::shared_ptr<AdPresenter> presenter, std::string baseUrl);
    ~VastAds() override;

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

    static const char* KindName(FullScreenAdFormat format);
    static const char* KindName(AdViewFormat format);

private:
    enum class State { Idle, Loading, Ready, Showing };
    struct Slot {
        State state = State::Idle;
        std::string request;
        VastAd ad;
        std::string png;
        AdInfo info;
        bool completed = false;          // the viewer reached the end
        bool completionRecorded = false; // the network has answered the complete tracking
        bool closed = false;
    };
    struct View {
        std::string unit;
        bool loaded = false;
        bool wanted = false;
        AdColor background;
        VastAd ad;
        std::string png;
    };
    using OnAd = std::function<void(VastAd ad, std::string png)>;
    using OnFailure = std::function<void(AdError)>;

    void Fetch(const std::string& kind, const std::string& unit, const std::string& request, OnAd onAd,
               OnFailure onFailure);
    void FetchCreative(VastAd ad, OnAd onAd, OnFailure onFailure);
    void OnLoaded(FullScreenAdFormat format, const std::string& unit, VastAd ad, std::string png);
    void OnPlayback(FullScreenAdFormat format, const std::string& unit, AdPlayback playback);
    void RecordCompletion(FullScreenAdFormat format, const std::string& unit);
    void FinishShowing(FullScreenAdFormat format, const std::string& unit);
    void ClaimReward(FullScreenAdFormat format, const std::string& unit);
    void Hide(FullScreenAdFormat format, const std::string& unit);
    // Tracking pings go out one after another, in the order they happened, so
    // the network never hears "complete" before "start". after runs once this
    // ping has been answered (or failed).
    void FireAll(const std::vector<std::string>& urls, std::function<void()> after = {});
    void SendNextPing();
    void ShowViewIfReady(AdViewFormat format);
    AdCreative CreativeOf(const VastAd& ad, const std::string& png, bool rewarded) const;
    Slot& SlotFor(FullScreenAdFormat format, const std::string& unit);
    std::string NewRequestId();
    void Later(std::function<void()> event) { due_.push_back(std::move(event)); }

    std::shared_ptr<HttpClient> http_;
    std::shared_ptr<AdPresenter> presenter_;
    std::string baseUrl_;
    std::string sdkKey_;
    bool initialized_ = false;
    AdListeners listeners_;
    std::map<std::pair<FullScreenAdFormat, std::string>, Slot> slots_;
    std::map<AdViewFormat, View> views_;
    std::deque<std::function<void()>> due_;
    struct Ping {
        std::string url;
        std::function<void()> after;
    };
    std::deque<Ping> pings_;
    bool pingInFlight_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::uint64_t requestCounter_ = 0;
    std::string requestPrefix_;
};

} // namespace platform
