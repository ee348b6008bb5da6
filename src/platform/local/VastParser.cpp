/*
 * Turns the XML of an ad answer into a filled VastAd or an error naming what was wrong. Parse goes
 * from the root to the first Ad and its InLine, reads the general fields, then hands the same
 * VastAd to ReadCreatives, which picks the Linear or NonLinear reader. The readers fill it in
 * place, so a failure can leave it half set; Parse then drops it and returns only the error.
 */
#include "platform/local/VastParser.h"

#include <pugixml.hpp>

#include <cstdio>

namespace platform {
namespace {

// A missing node gives an empty string, so callers need not check that the element exists. Line
// breaks and indentation around an address are trimmed; blank text comes back empty.
std::string TextOf(const pugi::xml_node& node) {
    std::string text = node.child_value();
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

void ReadTracking(const pugi::xml_node& events, VastAd& ad) {
    for (const pugi::xml_node& tracking : events.children("Tracking"))
        if (std::string url = TextOf(tracking); !url.empty())
            ad.tracking[tracking.attribute("event").value()].push_back(url);
}

// The skip offset as a clock time or a share of the duration ("25%").
double SkipOffset(const pugi::xml_node& linear, double duration) {
    std::string text = linear.attribute("skipoffset").value();
    if (text.empty()) return -1;
    if (text.back() == '%') {
        // For a 30 second ad, "25%" gives 30 * 25 / 100 = 7.5 seconds. Without a number before the
        // sign the result is -1, the same as no offset at all.
        double percent = 0;
        return std::sscanf(text.c_str(), "%lf%%", &percent) == 1 ? duration * percent / 100.0 : -1;
    }
    return VastParser::ParseClock(text);
}

engine::Result<bool> ReadLinear(const pugi::xml_node& linear, VastAd& ad) {
    // The duration must come first, because a percentage skip offset is worked out from it.
    ad.durationSeconds = VastParser::ParseClock(TextOf(linear.child("Duration")));
    if (ad.durationSeconds < 0) return engine::Error{"VAST: Linear/Duration is not HH:MM:SS"};
    ad.skipOffsetSeconds = SkipOffset(linear, ad.durationSeconds);
    ReadTracking(linear.child("TrackingEvents"), ad);
    ad.clickThrough = TextOf(linear.child("VideoClicks").child("ClickThrough"));
    // The first PNG in document order wins, whatever its size. A missing width or height reads as
    // 0.
    for (const pugi::xml_node& media : linear.child("MediaFiles").children("MediaFile")) {
        if (std::string(media.attribute("type").value()) != "image/png") continue;
        ad.mediaUrl = TextOf(media);
        ad.mediaType = "image/png";
        ad.width = media.attribute("width").as_int();
        ad.height = media.attribute("height").as_int();
        return true;
    }
    return engine::Error{"VAST: no MediaFile of type image/png"};
}

engine::Result<bool> ReadNonLinear(const pugi::xml_node& ads, VastAd& ad) {
    const pugi::xml_node nonLinear = ads.child("NonLinear");
    // A child of a missing node is again a null node, so the check below also covers an absent
    // NonLinear.
    const pugi::xml_node resource = nonLinear.child("StaticResource");
    if (!resource || std::string(resource.attribute("creativeType").value()) != "image/png")
        return engine::Error{"VAST: NonLinear has no image/png StaticResource"};
    ad.linear = false;
    ad.mediaUrl = TextOf(resource);
    ad.mediaType = "image/png";
    ad.width = nonLinear.attribute("width").as_int();
    ad.height = nonLinear.attribute("height").as_int();
    ad.clickThrough = TextOf(nonLinear.child("NonLinearClickThrough"));
    ReadTracking(ads.child("TrackingEvents"), ad);
    return true;
}

engine::Result<bool> ReadCreatives(const pugi::xml_node& inLine, VastAd& ad) {
    for (const pugi::xml_node& creative : inLine.child("Creatives").children("Creative")) {
        // The first creative holding either kind decides the result: if its reader fails, later
        // creatives are not tried.
        if (pugi::xml_node linear = creative.child("Linear")) return ReadLinear(linear, ad);
        if (pugi::xml_node ads = creative.child("NonLinearAds")) return ReadNonLinear(ads, ad);
    }
    return engine::Error{"VAST: InLine has no Linear or NonLinear creative"};
}

} // namespace

double VastParser::ParseClock(std::string_view text) {
    int hours = 0, minutes = 0;
    double seconds = 0;
    char tail = 0;
    const std::string copy(text);
    // The final %c catches leftovers: "00:01:30.5" fills three fields and gives 60 + 30.5 = 90.5,
    // while "00:00:15x" fills four and is refused. Empty text, as from a missing Duration, is
    // refused too.
    if (std::sscanf(copy.c_str(), "%d:%d:%lf%c", &hours, &minutes, &seconds, &tail) != 3) return -1;
    if (hours < 0 || minutes < 0 || minutes > 59 || seconds < 0 || seconds >= 60) return -1;
    return hours * 3600.0 + minutes * 60.0 + seconds;
}

engine::Result<VastAd> VastParser::Parse(std::string_view xml) {
    pugi::xml_document document;
    if (!document.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8))
        return engine::Error{"VAST: not well-formed XML"};
    const pugi::xml_node vast = document.child("VAST");
    if (!vast) return engine::Error{"VAST: no VAST root element"};
    VastAd ad;
    const pugi::xml_node first = vast.child("Ad");
    // This is a success with filled still false, so callers must test filled before using the ad.
    if (!first) return ad; // no fill
    if (first.child("Wrapper")) return engine::Error{"VAST: Wrapper ads are not followed"};
    const pugi::xml_node inLine = first.child("InLine");
    if (!inLine) return engine::Error{"VAST: Ad has no InLine"};
    ad.filled = true;
    ad.adSystem = TextOf(inLine.child("AdSystem"));
    ad.title = TextOf(inLine.child("AdTitle"));
    ad.errorUrl = TextOf(inLine.child("Error"));
    for (const pugi::xml_node& impression : inLine.children("Impression"))
        if (std::string url = TextOf(impression); !url.empty()) ad.impressions.push_back(url);
    if (auto read = ReadCreatives(inLine, ad); !read) return engine::Error{read.error()};
    return ad;
}

} // namespace platform
