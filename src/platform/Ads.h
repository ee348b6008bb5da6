#pragma once
// The ad-mediation service: full-screen ads (interstitial, rewarded,
// rewarded interstitial, app-open) and ad views (banner, medium rectangle).
// Events of one format reach every listener added for it, on the main
// thread, in a later frame than the call that caused them.
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

enum class FullScreenAdFormat { Interstitial, Rewarded, RewardedInterstitial, AppOpen };
enum class AdViewFormat { Banner, MediumRectangle };
enum class AdViewPosition { TopCenter, Centered, BottomCenter };

// The mediation service's error codes; their names are what the game logs.
enum class AdErrorCode {
    Unspecified = -1,
    NoFill = 204,
    NetworkError = -1000,
    NetworkTimeout = -1001,
    InvalidAdUnit = -5603,
    AdLoadFailed = -5001,
    FullscreenAdAlreadyShowing = -23,
    FullscreenAdNotReady = -24,
    NotInitialized = -5601,
    RewardNotVerified = -5700,
};
const char* AdErrorCodeName(AdErrorCode code);

struct AdInfo {
    std::string adUnitId;
    std::string network;
    std::string placement;
    std::string requestId; // the network's id of this one ad
    double revenue = 0.0;
};

struct AdError {
    AdErrorCode code = AdErrorCode::Unspecified;
    std::string message;
    const char* name() const { return AdErrorCodeName(code); }
};

struct AdReward {
    std::string label;
    int amount = 0;
};

struct AdColor {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

// Every member is optional; an empty one ignores that event.
struct FullScreenAdListener {
    std::function<void(const AdInfo&)> onLoaded;
    std::function<void(const std::string& adUnitId, const AdError&)> onLoadFailed;
    std::function<void(const AdInfo&)> onDisplayed;
    std::function<void(const AdInfo&, const AdError&)> onDisplayFailed;
    std::function<void(const AdInfo&)> onClicked;
    std::function<void(const AdInfo&)> onHidden;
    std::function<void(const AdInfo&)> onRevenuePaid;
    // Rewarded and rewarded-interstitial ads only, once the network has
    // confirmed that the ad was watched to the end.
    std::function<void(const AdInfo&, const AdReward&)> onRewardReceived;
};

struct AdViewListener {
    std::function<void(const AdInfo&)> onLoaded;
    std::function<void(const std::string& adUnitId, const AdError&)> onLoadFailed;
    std::function<void(const AdInfo&)> onClicked;
    std::function<void(const AdInfo&)> onRevenuePaid;
};

class Ads {
public:
    using ListenerId = int;

    virtual ~Ads() = default;

    virtual void SetSdkKey(std::string sdkKey) = 0;
    // onInitialized runs in a later frame (also when already initialised).
    virtual void Initialize(std::function<void()> onInitialized) = 0;
    virtual bool IsInitialized() const = 0;

    virtual ListenerId AddListener(FullScreenAdFormat format, FullScreenAdListener listener) = 0;
    virtual ListenerId AddViewListener(AdViewFormat format, AdViewListener listener) = 0;
    virtual void RemoveListener(ListenerId id) = 0;

    virtual void Load(FullScreenAdFormat format, const std::string& adUnitId) = 0;
    virtual bool IsReady(FullScreenAdFormat format, const std::string& adUnitId) const = 0;
    virtual void Show(FullScreenAdFormat format, const std::string& adUnitId, const std::string& placement = {}) = 0;

    virtual void CreateAdView(AdViewFormat format, const std::string& adUnitId, AdViewPosition position) = 0;
    virtual void ShowAdView(AdViewFormat format, const std::string& adUnitId) = 0;
    virtual void HideAdView(AdViewFormat format, const std::string& adUnitId) = 0;
    virtual void SetAdViewBackgroundColor(AdViewFormat format, const std::string& adUnitId, AdColor color) = 0;

    // Called once per frame on the main thread: delivers the events that are due.
    virtual void Poll() = 0;
};

} // namespace platform
