#pragma once
// The ad-mediation service: full-screen ads (interstitial, rewarded,
// rewarded interstitial, app-open) and ad views (banner, medium rectangle).
// Events arrive on the main thread through the listener of each format.
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

enum class FullScreenAdFormat { Interstitial, Rewarded, RewardedInterstitial, AppOpen };
enum class AdViewFormat { Banner, MediumRectangle };
enum class AdViewPosition { TopCenter, Centered, BottomCenter };

struct AdInfo {
    std::string adUnitId;
    std::string network;
    std::string placement;
    double revenue = 0.0;
};

struct AdError {
    int code = 0;
    std::string message;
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
    // Rewarded and rewarded-interstitial ads only.
    std::function<void(const AdInfo&, const AdReward&)> onRewardReceived;
};

class Ads {
public:
    virtual ~Ads() = default;

    virtual void SetSdkKey(std::string sdkKey) = 0;
    virtual void Initialize(std::function<void()> onInitialized) = 0;
    virtual bool IsInitialized() const = 0;

    virtual void SetListener(FullScreenAdFormat format, FullScreenAdListener listener) = 0;
    virtual void Load(FullScreenAdFormat format, const std::string& adUnitId) = 0;
    virtual bool IsReady(FullScreenAdFormat format, const std::string& adUnitId) const = 0;
    virtual void Show(FullScreenAdFormat format, const std::string& adUnitId, const std::string& placement = {}) = 0;

    virtual void CreateAdView(AdViewFormat format, const std::string& adUnitId, AdViewPosition position) = 0;
    virtual void ShowAdView(AdViewFormat format, const std::string& adUnitId) = 0;
    virtual void HideAdView(AdViewFormat format, const std::string& adUnitId) = 0;
    virtual void SetAdViewBackgroundColor(AdViewFormat format, const std::string& adUnitId, AdColor color) = 0;
};

} // namespace platform
