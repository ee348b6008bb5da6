/*
 * Builds the VAST answers by joining strings and holds the size, duration and skip rules of each
 * ad kind. Filled writes the common wrapper and picks a linear or non-linear creative by kind. The
 * tracking, click and picture addresses in it carry the request id, which is how later calls are
 * matched to the ad. Nothing is escaped, so the caller must have checked the offer's fields. There
 * is no state, so the functions can be called in any order and from any thread.
 */
#include "ads/VastDocument.h"

#include <cstdio>

namespace {

constexpr const char* kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
// Impression and error are not listed here because VAST gives them elements of their own, which
// Filled writes.
constexpr const char* kEvents[] = {"start", "firstQuartile", "midpoint", "thirdQuartile", "complete", "closeLinear"};

// The ids and units are checked before they get here; the URLs still go in CDATA.
std::string Cdata(const std::string& text) { return "<![CDATA[" + text + "]]>"; }

// Writes the HH:MM:SS form VAST uses for times: 3725 seconds become 01:02:05.
std::string Clock(int seconds) {
    char out[16];
    std::snprintf(out, sizeof out, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return out;
}

std::string TrackUrl(const VastOffer& offer, const std::string& event) {
    return offer.baseUrl + "/ads/track?request=" + offer.request + "&event=" + event;
}

// The picture is chosen by kind alone; the request id only makes the address differ from ad to ad.
std::string CreativeUrl(const VastOffer& offer) {
    return offer.baseUrl + "/ads/creative.png?kind=" + offer.kind + "&request=" + offer.request;
}

std::string TrackingEvents(const VastOffer& offer) {
    std::string out = "<TrackingEvents>\n";
    for (const char* event : kEvents)
        out += "<Tracking event=\"" + std::string(event) + "\">" + Cdata(TrackUrl(offer, event)) + "</Tracking>\n";
    return out + "</TrackingEvents>\n";
}

std::string LinearCreative(const VastOffer& offer) {
    // Zero means the attribute is left out, so rewarded ads offer no skip; an interstitial gets
    // skipoffset="00:00:05".
    const int skip = VastDocument::SkipOffsetFor(offer.kind);
    std::string out = skip > 0 ? "<Linear skipoffset=\"" + Clock(skip) + "\">\n" : "<Linear>\n";
    // A still picture has no length of its own, so the player learns from this element how long to
    // show it.
    out += "<Duration>" + Clock(VastDocument::DurationFor(offer.kind)) + "</Duration>\n";
    out += TrackingEvents(offer);
    out += "<VideoClicks><ClickThrough>" + Cdata(offer.baseUrl + "/ads/click?request=" + offer.request) +
           "</ClickThrough></VideoClicks>\n";
    out += "<MediaFiles>\n<MediaFile delivery=\"progressive\" type=\"image/png\" width=\"" +
           std::to_string(VastDocument::WidthFor(offer.kind)) + "\" height=\"" +
           std::to_string(VastDocument::HeightFor(offer.kind)) + "\">" + Cdata(CreativeUrl(offer)) + "</MediaFile>\n";
    return out + "</MediaFiles>\n</Linear>\n";
}

// The views take nothing from DurationFor or SkipOffsetFor: their suggested time is fixed at 30
// seconds.
std::string NonLinearCreative(const VastOffer& offer) {
    std::string out = "<NonLinearAds>\n<NonLinear width=\"" + std::to_string(VastDocument::WidthFor(offer.kind)) +
                      "\" height=\"" + std::to_string(VastDocument::HeightFor(offer.kind)) +
                      "\" minSuggestedDuration=\"00:00:30\">\n";
    out += "<StaticResource creativeType=\"image/png\">" + Cdata(CreativeUrl(offer)) + "</StaticResource>\n";
    out += "<NonLinearClickThrough>" + Cdata(offer.baseUrl + "/ads/click?request=" + offer.request) +
           "</NonLinearClickThrough>\n</NonLinear>\n";
    return out + TrackingEvents(offer) + "</NonLinearAds>\n";
}

std::string Title(const std::string& kind) {
    if (kind == "rewarded" || kind == "rewarded_interstitial") return "Brindlewick: watch and win";
    if (VastDocument::IsViewKind(kind)) return "Brindlewick: new levels every week";
    return "Brindlewick: blast the blocks";
}

} // namespace

bool VastDocument::IsViewKind(const std::string& kind) { return kind == "banner" || kind == "mrec"; }

// The size, duration and title functions give unknown kinds a default instead of an error, so this
// is the test that keeps a misspelt kind out.
bool VastDocument::IsKnownKind(const std::string& kind) {
    return kind == "interstitial" || kind == "rewarded" || kind == "rewarded_interstitial" || kind == "app_open" ||
           IsViewKind(kind);
}

// IAB sizes for the views (drawn at twice the size on the 720-wide canvas); portrait for the rest.
int VastDocument::WidthFor(const std::string& kind) {
    if (kind == "banner") return 320;
    if (kind == "mrec") return 300;
    // The default serves the full-screen kinds. A new kind with another size also needs its
    // picture painted in the AdsModule constructor.
    return 720;
}

int VastDocument::HeightFor(const std::string& kind) {
    if (kind == "banner") return 50;
    if (kind == "mrec") return 250;
    return 1280;
}

// AdsModule also derives the default watch time from this, so a change moves both the Duration
// element and the point at which a completion counts.
int VastDocument::DurationFor(const std::string& kind) {
    if (kind == "rewarded" || kind == "rewarded_interstitial") return 15;
    if (kind == "app_open") return 5;
    return 10;
}

int VastDocument::SkipOffsetFor(const std::string& kind) {
    // For app_open the offset equals the 5-second duration, so a skip becomes possible only as the
    // ad ends; an interstitial can be left halfway through its 10 seconds.
    return kind == "interstitial" || kind == "app_open" ? 5 : 0;
}

// A VAST element without an Ad is a valid answer meaning no ad, so it goes out with a success
// status, unlike a refusal.
std::string VastDocument::NoFill() {
    return std::string(kHeader) + "<VAST version=\"4.2\" xmlns=\"http://www.iab.com/VAST\"/>\n";
}

std::string VastDocument::Filled(const VastOffer& offer) {
    std::string out = std::string(kHeader) + "<VAST version=\"4.2\" xmlns=\"http://www.iab.com/VAST\">\n";
    out += "<Ad id=\"house-" + offer.request + "\">\n<InLine>\n";
    out += "<AdSystem version=\"1.0\">Brindlewick House Ads</AdSystem>\n";
    // [ERRORCODE] is a VAST macro that the player replaces with its error number. Its closing
    // bracket does no harm before the CDATA end, because the section ends at the last two brackets
    // and '>'.
    out += "<Error>" + Cdata(TrackUrl(offer, "error") + "&code=[ERRORCODE]") + "</Error>\n";
    out += "<Impression id=\"house\">" + Cdata(TrackUrl(offer, "impression")) + "</Impression>\n";
    out += "<AdServingId>" + offer.request + "</AdServingId>\n";
    out += "<AdTitle>" + Title(offer.kind) + "</AdTitle>\n";
    // Three ids at three levels: the ad is named by request, the creative by kind and its adId by
    // unit.
    out += "<Creatives>\n<Creative id=\"house-" + offer.kind + "\" adId=\"house-" + offer.unit + "\">\n";
    out += "<UniversalAdId idRegistry=\"brindlewick\">house-" + offer.kind + "</UniversalAdId>\n";
    out += IsViewKind(offer.kind) ? NonLinearCreative(offer) : LinearCreative(offer);
    return out + "</Creative>\n</Creatives>\n</InLine>\n</Ad>\n</VAST>\n";
}
