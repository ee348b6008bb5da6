#pragma once
// What an ad service needs from the game to put an ad on screen: a
// full-screen player that reports how far the viewer got, and a place at the
// bottom of the screen for banners and medium rectangles.
#include <functional>
#include <string>

#include "platform/Ads.h"

namespace platform {

struct AdCreative {
    std::string title;
    std::string png; // the picture, as the network sent it
    int width = 0;   // its size as the network gave it
    int height = 0;
    double durationSeconds = 0;
    double skipOffsetSeconds = -1; // negative: no close button before the end
    bool rewarded = false;         // the player is told a reward waits at the end
};

enum class AdPlayback { Started, FirstQuartile, Midpoint, ThirdQuartile, Complete, Clicked, Closed };
const char* AdPlaybackEventName(AdPlayback playback); // the VAST tracking event's name

class AdPresenter {
public:
    virtual ~AdPresenter() = default;
    // False when a full-screen ad is already on screen. onPlayback reports
    // Started, the quartiles, Complete (when the duration has run) and, last,
    // Closed; Clicked may come at any time in between.
    virtual bool PresentFullScreen(const AdCreative& creative, std::function<void(AdPlayback)> onPlayback) = 0;
    virtual bool PresentingFullScreen() const = 0;
    virtual void PresentView(AdViewFormat format, const AdCreative& creative, AdColor background) = 0;
    virtual void DismissView(AdViewFormat format) = 0;
};

} // namespace platform
