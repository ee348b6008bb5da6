#pragma once
// Reads a VAST 4 answer into the one ad the game can play: an InLine ad with
// a Linear creative (a PNG media file, its duration, skip offset and tracking)
// or a NonLinear static resource for the ad views. An answer without an Ad is
// "no fill"; a Wrapper (which would send us to another network) is refused.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Result.h"

namespace platform {

struct VastAd {
    bool filled = false;
    std::string adSystem;
    std::string title;
    std::vector<std::string> impressions;
    std::string errorUrl;
    bool linear = true;
    double durationSeconds = 0;
    double skipOffsetSeconds = -1; // negative: cannot be skipped
    std::string mediaUrl;
    std::string mediaType;
    int width = 0;
    int height = 0;
    std::string clickThrough;
    // Tracking addresses by event name (start, firstQuartile, ..., closeLinear).
    std::map<std::string, std::vector<std::string>> tracking;
};

class VastParser {
public:
    static engine::Result<VastAd> Parse(std::string_view xml);
    // HH:MM:SS or HH:MM:SS.mmm; negative when it is not a time.
    static double ParseClock(std::string_view text);
};

} // namespace platform
