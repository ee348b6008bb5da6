/*
 * Loads ads over HTTP, shows them through the presenter and reports each step to listeners. A
 * full-screen ad lives in a slot per format and unit: Load fetches the ad document and then its
 * image, Show presents it, and playback events drive it until Hide resets the slot. Tracking
 * addresses go through one shared queue that sends a single ping at a time, and a completed ad
 * stays in its slot until that queue has settled its completion. Banner-type views are kept per
 * format and appear once they are both loaded and wanted.
 */
#include "platform/local/VastAds.h"

#include <algorithm>
#include <random>

namespace platform {
namespace {

// Exactly 16 lowercase hex digits. Fetch puts the unit into its query string unescaped, so this
// check also keeps the address well formed.
bool IsUnitId(const std::string& unit) {
    return unit.size() == 16 && std::all_of(unit.begin(), unit.end(),
                                            [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Status 0 means no HTTP answer came at all; statuses without a case of their own, such as 500,
// become AdLoadFailed.
AdErrorCode CodeForStatus(int status) {
    if (status == 0) return AdErrorCode::NetworkError;
    if (status == 400) return AdErrorCode::InvalidAdUnit;
    if (status == 401) return AdErrorCode::NotInitialized;
    return AdErrorCode::AdLoadFailed;
}

bool Rewarding(FullScreenAdFormat format) {
    return format == FullScreenAdFormat::Rewarded || format == FullScreenAdFormat::RewardedInterstitial;
}

} // namespace

VastAds::VastAds(std::shared_ptr<HttpClient> http, std::shared_ptr<AdPresenter> presenter, std::string baseUrl)
    : http_(std::move(http)), presenter_(std::move(presenter)), baseUrl_(std::move(baseUrl)) {
    if (!baseUrl_.empty() && baseUrl_.back() != '/') baseUrl_ += '/';
    std::random_device device;
    // Two 32-bit draws at eight hex digits each make 16 characters, and the terminator fills the
    // 17th.
    char prefix[17];
    std::snprintf(prefix, sizeof prefix, "%08x%08x", device(), device());
    requestPrefix_ = prefix;
}

VastAds::~VastAds() { *alive_ = false; }

const char* VastAds::KindName(FullScreenAdFormat format) {
    switch (format) {
        case FullScreenAdFormat::Interstitial: return "interstitial";
        case FullScreenAdFormat::Rewarded: return "rewarded";
        case FullScreenAdFormat::RewardedInterstitial: return "rewarded_interstitial";
        case FullScreenAdFormat::AppOpen: return "app_open";
    }
    return "interstitial";
}

const char* VastAds::KindName(AdViewFormat format) { return format == AdViewFormat::Banner ? "banner" : "mrec"; }

void VastAds::Initialize(std::function<void()> onInitialized) {
    Later([this, onInitialized = std::move(onInitialized)] {
        initialized_ = true;
        if (onInitialized) onInitialized();
    });
}

Ads::ListenerId VastAds::AddListener(FullScreenAdFormat format, FullScreenAdListener listener) {
    return listeners_.Add(format, std::move(listener));
}

Ads::ListenerId VastAds::AddViewListener(AdViewFormat format, AdViewListener listener) {
    return listeners_.Add(format, std::move(listener));
}

// The random prefix keeps ids from different runs apart and the counter separates those within
// one: prefix-1, prefix-2 and so on.
std::string VastAds::NewRequestId() { return requestPrefix_ + "-" + std::to_string(++requestCounter_); }

VastAds::Slot& VastAds::SlotFor(FullScreenAdFormat format, const std::string& unit) { return slots_[{format, unit}]; }

void VastAds::Poll() {
    std::deque<std::function<void()>> now;
    // Events that add to due_ while they run wait for the next Poll, and the deque being walked
    // does not change.
    now.swap(due_);
    for (auto& event : now) event();
}

// --- loading

void VastAds::Fetch(const std::string& kind, const std::string& unit, const std::string& request, OnAd onAd,
                    OnFailure onFailure) {
    if (!IsUnitId(unit)) {
        Later([onFailure, unit] { onFailure(AdError{AdErrorCode::InvalidAdUnit, "not an ad unit id: " + unit}); });
        return;
    }
    if (!http_) {
        Later([onFailure] { onFailure(AdError{AdErrorCode::NetworkError, "no network"}); });
        return;
    }
    auto request_ = HttpRequest::Get(baseUrl_ + "ads/vast?unit=" + unit + "&kind=" + kind + "&request=" + request);
    request_.Header("X-Sdk-Key", sdkKey_);
    request_.timeoutSeconds = 15;
    // A reply may arrive after this object is gone. Callbacks hold only a weak pointer to alive_
    // and test it before touching any member.
    std::weak_ptr<bool> alive = alive_;
    http_->Send(std::move(request_))
        .Then([this, alive, onAd, onFailure](const HttpResponse& reply) {
            if (alive.expired()) return;
            auto parsed = VastParser::Parse(reply.body);
            if (!parsed) return onFailure(AdError{AdErrorCode::AdLoadFailed, parsed.error()});
            if (!parsed->filled) return onFailure(AdError{AdErrorCode::NoFill, "no ad to show"});
            FetchCreative(std::move(parsed).value(), onAd, onFailure);
        })
        .Catch([alive, onFailure](const HttpError& error) {
            if (!alive.expired()) onFailure(AdError{CodeForStatus(error.status), error.error});
        });
}

void VastAds::FetchCreative(VastAd ad, OnAd onAd, OnFailure onFailure) {
    auto request = HttpRequest::Get(ad.mediaUrl);
    request.timeoutSeconds = 15;
    std::weak_ptr<bool> alive = alive_;
    http_->Send(std::move(request))
        .Then([alive, ad, onAd, onFailure](const HttpResponse& reply) {
            if (alive.expired()) return;
            static constexpr std::string_view kPng("\x89PNG\r\n\x1a\n", 8);
            // The eight signature bytes that open a PNG file. compare takes what is there when the
            // body is shorter, so an empty or cut-off reply is refused too; the rest of the image
            // is not examined.
            if (reply.body.compare(0, kPng.size(), kPng) != 0)
                return onFailure(AdError{AdErrorCode::AdLoadFailed, "the creative is not a PNG"});
            onAd(ad, reply.body);
        })
        .Catch([alive, onFailure](const HttpError& error) {
            if (!alive.expired()) onFailure(AdError{CodeForStatus(error.status), error.error});
        });
}

void VastAds::Load(FullScreenAdFormat format, const std::string& adUnitId) {
    Slot& slot = SlotFor(format, adUnitId);
    // A repeated Load during loading or showing is ignored without an event. A slot that is
    // already Ready is not kept: its ad is dropped and a new one requested.
    if (slot.state == State::Loading || slot.state == State::Showing) return;
    slot = Slot{};
    slot.state = State::Loading;
    slot.request = NewRequestId();
    Fetch(
        KindName(format), adUnitId, slot.request,
        [this, format, adUnitId](VastAd ad, std::string png) {
            OnLoaded(format, adUnitId, std::move(ad), std::move(png));
        },
        [this, format, adUnitId](AdError error) {
            // Set before the event is raised, so a listener that calls Load again from
            // onLoadFailed is not turned away by the Loading check.
            SlotFor(format, adUnitId).state = State::Idle;
            listeners_.Raise(format, &FullScreenAdListener::onLoadFailed, adUnitId, error);
        });
}

void VastAds::OnLoaded(FullScreenAdFormat format, const std::string& unit, VastAd ad, std::string png) {
    Slot& slot = SlotFor(format, unit);
    slot.state = State::Ready;
    // Reads adSystem before ad is moved into the slot on the next line.
    slot.info = AdInfo{unit, ad.adSystem, {}, slot.request, 0.0};
    slot.ad = std::move(ad);
    slot.png = std::move(png);
    listeners_.Raise(format, &FullScreenAdListener::onLoaded, slot.info);
}

bool VastAds::IsReady(FullScreenAdFormat format, const std::string& adUnitId) const {
    // Looks the slot up with find, as SlotFor would create one just for asking.
    auto it = slots_.find({format, adUnitId});
    return it != slots_.end() && it->second.state == State::Ready;
}

// --- showing

AdCreative VastAds::CreativeOf(const VastAd& ad, const std::string& png, bool rewarded) const {
    return AdCreative{ad.title, png, ad.width, ad.height, ad.durationSeconds, ad.skipOffsetSeconds, rewarded};
}

void VastAds::Show(FullScreenAdFormat format, const std::string& adUnitId, const std::string& placement) {
    Slot& slot = SlotFor(format, adUnitId);
    slot.info.placement = placement;
    // A copy, because the events below are passed to Later and the slot may have been reset by the
    // time they run. The unit is set again since a slot that was never loaded has none in its
    // info.
    AdInfo info = slot.info;
    info.adUnitId = adUnitId;
    const bool busy = presenter_ && presenter_->PresentingFullScreen();
    if (slot.state != State::Ready || !presenter_ || busy) {
        // An ad already on screen outranks a missing one: if both hold, the listener hears
        // FullscreenAdAlreadyShowing.
        const AdErrorCode code = busy ? AdErrorCode::FullscreenAdAlreadyShowing : AdErrorCode::FullscreenAdNotReady;
        Later([this, format, info, code] {
            listeners_.Raise(format, &FullScreenAdListener::onDisplayFailed, info, AdError{code, "cannot show now"});
        });
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    const bool shown = presenter_->PresentFullScreen(CreativeOf(slot.ad, slot.png, Rewarding(format)),
                                                     [this, alive, format, adUnitId](AdPlayback playback) {
                                                         if (!alive.expired()) OnPlayback(format, adUnitId, playback);
                                                     });
    // The slot is left Ready when the presenter declines, so the same ad can be shown later
    // without another load.
    if (!shown)
        return Later([this, format, info] {
            listeners_.Raise(format, &FullScreenAdListener::onDisplayFailed, info,
                             AdError{AdErrorCode::FullscreenAdAlreadyShowing, "another ad is on screen"});
        });
    // OnPlayback drops events unless the slot is Showing, so playback counts only from here on,
    // once the presenter has accepted the ad.
    slot.state = State::Showing;
    FireAll(slot.ad.impressions);
    Later([this, format, info] {
        listeners_.Raise(format, &FullScreenAdListener::onDisplayed, info);
        listeners_.Raise(format, &FullScreenAdListener::onRevenuePaid, info);
    });
}

// Queues the addresses and hangs after on the last one. For two addresses it runs when the second
// has settled, which is also after the first, because the queue keeps its order. With no addresses
// it goes to Later, so the caller's next step still happens.
void VastAds::FireAll(const std::vector<std::string>& urls, std::function<void()> after) {
    for (const std::string& url : urls) pings_.push_back({url, {}});
    if (after) {
        if (urls.empty()) Later(std::move(after));
        else pings_.back().after = std::move(after);
    }
    SendNextPing();
}

void VastAds::SendNextPing() {
    if (pingInFlight_ || pings_.empty()) return;
    if (!http_) {
        // Without a client nothing can be sent, but the waiting steps still run; otherwise a
        // completed ad would stay in Showing for good.
        for (auto& ping : pings_)
            if (ping.after) Later(std::move(ping.after));
        pings_.clear();
        return;
    }
    Ping ping = std::move(pings_.front());
    pings_.pop_front();
    pingInFlight_ = true;
    std::weak_ptr<bool> alive = alive_;
    // Runs for answers and errors alike, so one dead address neither stops the queue nor holds
    // back its after step. The flag is cleared first because after may queue pings and start one
    // itself; the last call then finds a ping in flight and returns.
    auto settle = [this, alive, after = std::move(ping.after)] {
        if (alive.expired()) return;
        pingInFlight_ = false;
        if (after) after();
        SendNextPing();
    };
    auto request = HttpRequest::Get(ping.url);
    request.timeoutSeconds = 10;
    http_->Send(std::move(request)).Then([settle](const HttpResponse&) { settle(); }).Catch([settle](const HttpError&) {
        settle();
    });
}

void VastAds::OnPlayback(FullScreenAdFormat format, const std::string& unit, AdPlayback playback) {
    Slot& slot = SlotFor(format, unit);
    if (slot.state != State::Showing) return;
    if (playback == AdPlayback::Complete) {
        slot.completed = true;
        // Complete sends its tracking addresses from RecordCompletion, not from the general line
        // below, so they are not sent twice.
        return RecordCompletion(format, unit);
    }
    if (playback == AdPlayback::Clicked) {
        if (!slot.ad.clickThrough.empty()) FireAll({slot.ad.clickThrough});
        return listeners_.Raise(format, &FullScreenAdListener::onClicked, slot.info);
    }
    FireAll(slot.ad.tracking[AdPlaybackEventName(playback)]);
    if (playback == AdPlayback::Closed) {
        slot.closed = true;
        FinishShowing(format, unit);
    }
}

// The network counts the completion when its tracking address answers; only then can the reward be claimed.
void VastAds::RecordCompletion(FullScreenAdFormat format, const std::string& unit) {
    std::weak_ptr<bool> alive = alive_;
    FireAll(SlotFor(format, unit).ad.tracking["complete"], [this, alive, format, unit] {
        if (alive.expired()) return;
        SlotFor(format, unit).completionRecorded = true;
        FinishShowing(format, unit);
    });
}

// Reached both when the ad closes and when its completion settles, in either order; the first to
// arrive returns early and the second goes on. If Complete and then Closed come while the ping is
// out, the close stops at the completionRecorded check and the settled ping resumes here. An ad
// closed without completing goes straight to Hide.
void VastAds::FinishShowing(FullScreenAdFormat format, const std::string& unit) {
    Slot& slot = SlotFor(format, unit);
    if (slot.state != State::Showing || !slot.closed) return;
    if (slot.completed && !slot.completionRecorded) return; // the completion's answer closes it
    if (slot.completed && Rewarding(format)) return ClaimReward(format, unit);
    Hide(format, unit);
}

void VastAds::ClaimReward(FullScreenAdFormat format, const std::string& unit) {
    const Slot& slot = SlotFor(format, unit);
    std::weak_ptr<bool> alive = alive_;
    // The claim carries the request id the ad was fetched with. The slot stays in Showing until
    // the answer, so a Load in between cannot replace that id or the info.
    auto request = HttpRequest::Post(baseUrl_ + "ads/reward?request=" + slot.request);
    request.timeoutSeconds = 15;
    http_->Send(std::move(request))
        .Then([this, alive, format, unit](const HttpResponse&) {
            if (alive.expired()) return;
            // Raised before Hide, which clears the slot's info; listeners therefore hear of the
            // reward before onHidden.
            listeners_.Raise(format, &FullScreenAdListener::onRewardReceived, SlotFor(format, unit).info,
                             AdReward{"reward", 1});
            Hide(format, unit);
        })
        .Catch([this, alive, format, unit](const HttpError&) {
            if (!alive.expired()) Hide(format, unit); // not confirmed: no reward
        });
}

void VastAds::Hide(FullScreenAdFormat format, const std::string& unit) {
    Slot& slot = SlotFor(format, unit);
    const AdInfo info = slot.info;
    // Cleared before onHidden, so a listener can load the next ad from that event. The info is
    // copied above because the event still needs it.
    slot = Slot{};
    listeners_.Raise(format, &FullScreenAdListener::onHidden, info);
}

// --- banner and medium rectangle

void VastAds::CreateAdView(AdViewFormat format, const std::string& adUnitId, AdViewPosition) {
    // There is one view per format, so creating a second banner with another unit takes over the
    // first one's entry. An earlier ShowAdView stays in force and the new creative appears when it
    // loads.
    View& view = views_[format];
    view.unit = adUnitId;
    view.loaded = false;
    Fetch(
        KindName(format), adUnitId, NewRequestId(),
        [this, format, adUnitId](VastAd ad, std::string png) {
            View& loaded = views_[format];
            loaded.ad = std::move(ad);
            loaded.png = std::move(png);
            loaded.loaded = true;
            FireAll(loaded.ad.impressions);
            listeners_.Raise(format, &AdViewListener::onLoaded, AdInfo{adUnitId, loaded.ad.adSystem, {}, {}, 0.0});
            ShowViewIfReady(format);
        },
        [this, format, adUnitId](AdError error) {
            listeners_.Raise(format, &AdViewListener::onLoadFailed, adUnitId, error);
        });
}

// Showing and loading may happen in either order, so both paths call this and whichever comes
// second presents the view.
void VastAds::ShowViewIfReady(AdViewFormat format) {
    View& view = views_[format];
    if (view.wanted && view.loaded && presenter_)
        presenter_->PresentView(format, CreativeOf(view.ad, view.png, false), view.background);
}

void VastAds::ShowAdView(AdViewFormat format, const std::string&) {
    views_[format].wanted = true;
    ShowViewIfReady(format);
}

void VastAds::HideAdView(AdViewFormat format, const std::string&) {
    // The creative stays loaded, so a later ShowAdView presents it again without a fetch.
    views_[format].wanted = false;
    if (presenter_) presenter_->DismissView(format);
}

void VastAds::SetAdViewBackgroundColor(AdViewFormat format, const std::string&, AdColor color) {
    views_[format].background = color;
    // Presents a visible view again with the new colour; for a hidden or unloaded one the colour
    // is kept until it is presented.
    ShowViewIfReady(format);
}

} // namespace platform
