#pragma once
// VAST 4 answers of the house-ad network. A filled answer is one InLine ad:
// full-screen kinds carry a Linear creative (the painted PNG as its
// MediaFile, quartile and close tracking, a skip offset on interstitials);
// banners and medium rectangles carry a NonLinear StaticResource of their size.
#include <string>

struct VastOffer {
    std::string baseUrl; // http://host:port of this server, as the game reached it
    std::string request; // the game's request id
    std::string unit;
    std::string kind; // interstitial, rewarded, rewarded_interstitial, banner, mrec, app_open
};

class VastDocument {
public:
    static std::string Filled(const VastOffer& offer);
    static std::string NoFill();

    // The creative's size in pixels, by kind (full-screen kinds fill the portrait canvas).
    static int WidthFor(const std::string& kind);
    static int HeightFor(const std::string& kind);
    // Seconds the linear creative runs, and after how many it may be skipped (0: never).
    static int DurationFor(const std::string& kind);
    static int SkipOffsetFor(const std::string& kind);
    static bool IsViewKind(const std::string& kind);
    static bool IsKnownKind(const std::string& kind);
};
