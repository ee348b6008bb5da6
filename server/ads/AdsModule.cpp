/*
 * Answers the HTTP calls of the house ads and decides what each request gets. An ad request passes
 * its checks, then a failure draw and a fill draw, and is recorded in the log before its XML is
 * sent. The tracking and reward calls that follow carry the same request id and are judged by that
 * log, so the log holds the state that joins the calls. The pictures are painted in the
 * constructor and only read afterwards, while the random generator is shared by the handlers and
 * needs its lock. The mounted handlers keep a pointer to the module, so it has to live as long as
 * the server can call them.
 */
#include "ads/AdsModule.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "ads/HouseCreative.h"
#include "ads/VastDocument.h"

namespace {

// True for an empty text as well, so callers test the length themselves.
bool AllOf(const std::string& text, bool (*allowed)(char)) { return std::all_of(text.begin(), text.end(), allowed); }
// The cast matters: isalnum is undefined for a negative char, which bytes from 0x80 up can be.
bool IdChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; }
bool LowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
bool HostChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == ':' || c == '-' || c == '[' || c == ']';
}

// Kinds of the same size share a key: "rewarded" and "app_open" both give "720x1280", while
// "banner" gives "320x50".
std::string SizeKey(const std::string& kind) {
    return std::to_string(VastDocument::WidthFor(kind)) + "x" + std::to_string(VastDocument::HeightFor(kind));
}

void Refuse(httplib::Response& res, int status, const std::string& why) {
    res.status = status;
    res.set_content(nlohmann::json{{"error", why}}.dump(), "application/json");
}

// The addresses in the answer point back at the host and the scheme the game used to reach us.
std::string BaseUrlOf(const httplib::Request& req) {
    std::string host = req.get_header_value("Host");
    // The host is copied into the XML inside CDATA. HostChar lets ports and bracketed IPv6 such as
    // [::1]:8080 through but not '>', so the host cannot close the CDATA section.
    if (host.empty() || host.size() > 255 || !AllOf(host, HostChar)) host = "127.0.0.1";
    return (req.ssl ? "https://" : "http://") + host;
}

} // namespace

AdsModule::AdsModule(AdsSettings settings, AdRequestLog& log)
    : settings_(settings), log_(log), random_(std::random_device{}()) {
    // These three kinds cover the three sizes VastDocument knows. A kind with a new size must be
    // added here too, or the at() in AnswerCreative throws.
    for (const char* kind : {"interstitial", "banner", "mrec"})
        creatives_[SizeKey(kind)] = HouseCreative::Png(VastDocument::WidthFor(kind), VastDocument::HeightFor(kind));
}

bool AdsModule::IsUnitId(const std::string& text) { return text.size() == 16 && AllOf(text, LowerHex); }
bool AdsModule::IsSdkKey(const std::string& text) { return text.size() == 86 && AllOf(text, IdChar); }
bool AdsModule::IsRequestId(const std::string& text) {
    return !text.empty() && text.size() <= 64 && AllOf(text, IdChar);
}

double AdsModule::Draw() {
    // The server runs handlers on several threads, and a draw changes the generator's state.
    std::lock_guard lock(randomMutex_);
    return std::uniform_real_distribution<double>(0.0, 1.0)(random_);
}

void AdsModule::Mount(httplib::Server& server) {
    server.Get("/ads/vast", [this](const httplib::Request& req, httplib::Response& res) { AnswerVast(req, res); });
    server.Get("/ads/creative.png",
               [this](const httplib::Request& req, httplib::Response& res) { AnswerCreative(req, res); });
    server.Get("/ads/track", [this](const httplib::Request& req, httplib::Response& res) { AnswerTracking(req, res); });
    server.Get("/ads/click", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    server.Post("/ads/reward", [this](const httplib::Request& req, httplib::Response& res) { AnswerReward(req, res); });
}

void AdsModule::AnswerVast(const httplib::Request& req, httplib::Response& res) {
    // The wait comes before the checks, so refusals are delayed too, and it occupies the handler's
    // thread meanwhile.
    if (settings_.latencyMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(settings_.latencyMs));
    VastOffer offer{BaseUrlOf(req), req.get_param_value("request"), req.get_param_value("unit"),
                    req.get_param_value("kind")};
    // Unit, kind and request go into the XML unescaped, so they must pass these checks before
    // Filled sees them.
    if (!IsUnitId(offer.unit)) return Refuse(res, 400, "unit must be 16 lowercase hexadecimal characters");
    if (!VastDocument::IsKnownKind(offer.kind)) return Refuse(res, 400, "unknown ad kind");
    if (!IsRequestId(offer.request)) return Refuse(res, 400, "request must be 1 to 64 letters, digits, - or _");
    if (!IsSdkKey(req.get_header_value("X-Sdk-Key"))) return Refuse(res, 401, "missing or malformed SDK key");
    // The fill decision takes a second, separate draw. With failRate 0.2 and fillRate 0.5, about
    // 20% of requests get 503, 40% no ad and 40% an ad.
    if (Draw() < settings_.failRate) return Refuse(res, 503, "ad server busy");
    // An answer without an ad is not recorded, so it does not use up the request id.
    if (Draw() >= settings_.fillRate) return res.set_content(VastDocument::NoFill(), "application/xml");
    // Zero counts as a setting and asks for no watch time; only a negative value falls back to the
    // kind's duration, for example 15 - 0.5 = 14.5 seconds for a rewarded ad.
    const double minWatch = settings_.minWatchSeconds >= 0 ? settings_.minWatchSeconds
                                                           : std::max(0.0, VastDocument::DurationFor(offer.kind) - 0.5);
    // Recording comes first, so the tracking calls named in the answer find their ad, and a
    // repeated id is refused before any XML is built.
    if (!log_.Serve(offer.request, offer.unit, offer.kind, minWatch))
        return Refuse(res, 409, "request id already used");
    res.set_content(VastDocument::Filled(offer), "application/xml");
}

void AdsModule::AnswerCreative(const httplib::Request& req, httplib::Response& res) {
    const std::string kind = req.get_param_value("kind");
    if (!VastDocument::IsKnownKind(kind)) return Refuse(res, 400, "unknown ad kind");
    res.set_content(creatives_.at(SizeKey(kind)), "image/png");
}

void AdsModule::AnswerTracking(const httplib::Request& req, httplib::Response& res) {
    const std::string request = req.get_param_value("request"), event = req.get_param_value("event");
    // Only the form of the event is checked here; whether it fits the ad's progress is for the log
    // to say.
    if (!IsRequestId(request) || event.empty() || event.size() > 32 || !AllOf(event, IdChar))
        return Refuse(res, 400, "request and event are required");
    if (!log_.Track(request, event)) return Refuse(res, 409, "no such ad, or the event is out of order");
    res.status = 204;
}

void AdsModule::AnswerReward(const httplib::Request& req, httplib::Response& res) {
    const std::string request = req.get_param_value("request");
    if (!IsRequestId(request)) return Refuse(res, 400, "request is required");
    // Three outcomes share status 409, so a caller has to read the error text to tell them apart.
    switch (log_.ClaimReward(request)) {
        case AdRequestLog::Claim::Granted:
            return res.set_content(nlohmann::json{{"granted", true}}.dump(), "application/json");
        case AdRequestLog::Claim::Unknown: return Refuse(res, 404, "no such ad");
        case AdRequestLog::Claim::NotRewarded: return Refuse(res, 409, "not a rewarded ad");
        case AdRequestLog::Claim::NotCompleted: return Refuse(res, 409, "the ad was not watched to the end");
        case AdRequestLog::Claim::AlreadyGranted: return Refuse(res, 409, "the reward was already granted");
        case AdRequestLog::Claim::Failed: return Refuse(res, 500, "the ad records could not be read");
    }
}
