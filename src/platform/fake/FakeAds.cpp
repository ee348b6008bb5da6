/*
 * Records what the game asks for at once and queues the resulting events as closures, which Poll()
 * runs in the order they were raised. A load makes its unit ready when its event is delivered, a
 * show uses that up and fills showing_, and FinishShowing() clears it and queues the closing
 * events. Scripted failures are used up by the call they hit, not by the delivery.
 */
#include "platform/fake/FakeAds.h"

namespace platform {

void FakeAds::Initialize(std::function<void()> onInitialized) {
    Later([this, onInitialized = std::move(onInitialized)] {
        // IsInitialized() stays false until the Poll() that runs this, and is already true inside
        // the callback.
        initialized_ = true;
        if (onInitialized) onInitialized();
    });
}

Ads::ListenerId FakeAds::AddListener(FullScreenAdFormat format, FullScreenAdListener listener) {
    return listeners_.Add(format, std::move(listener));
}

Ads::ListenerId FakeAds::AddViewListener(AdViewFormat format, AdViewListener listener) {
    return listeners_.Add(format, std::move(listener));
}

void FakeAds::FailNextLoads(const std::string& adUnitId, std::vector<AdErrorCode> codes) {
    // Codes line up behind those still unused: after two codes, the next two loads of the unit
    // fail and the third succeeds.
    for (AdErrorCode code : codes) failLoads_[adUnitId].push_back(code);
}

void FakeAds::Load(FullScreenAdFormat format, const std::string& adUnitId) {
    ++loads_[adUnitId];
    auto& failures = failLoads_[adUnitId];
    if (!failures.empty()) {
        AdError error{failures.front(), "scripted failure"};
        // Taken off now rather than in the event, so two loads before one Poll() get two different
        // codes.
        failures.pop_front();
        Later([this, format, adUnitId, error] {
            listeners_.Raise(format, &FullScreenAdListener::onLoadFailed, adUnitId, error);
        });
        return;
    }
    Later([this, format, adUnitId] {
        // A failed load never touches ready_, so an ad loaded earlier stays ready.
        ready_.insert(adUnitId);
        listeners_.Raise(format, &FullScreenAdListener::onLoaded, AdInfo{adUnitId, "fake", {}, {}, 0.0});
    });
}

bool FakeAds::IsReady(FullScreenAdFormat, const std::string& adUnitId) const { return ready_.contains(adUnitId); }

void FakeAds::Show(FullScreenAdFormat format, const std::string& adUnitId, const std::string& placement) {
    ++shows_[adUnitId];
    // The counter runs across all units and also counts failed displays: the first show gets
    // "fake-1", the next "fake-2".
    AdInfo info{adUnitId, "fake", placement, "fake-" + std::to_string(nextRequest_++), 0.0};
    // The loaded ad is used up even when the display fails, so the unit needs another load to be
    // ready again.
    ready_.erase(adUnitId);
    // erase() reports whether the unit was listed and removes it, so one request fails one show.
    if (failDisplay_.erase(adUnitId) > 0) {
        Later([this, format, info] {
            listeners_.Raise(format, &FullScreenAdListener::onDisplayFailed, info,
                             AdError{AdErrorCode::FullscreenAdNotReady, "scripted failure"});
        });
        return;
    }
    // Set before the displayed event arrives. A test may therefore finish the ad before the next
    // Poll(); the queue still delivers displayed ahead of hidden.
    showing_ = OnScreen{format, info};
    Later([this, format, info] {
        listeners_.Raise(format, &FullScreenAdListener::onDisplayed, info);
        listeners_.Raise(format, &FullScreenAdListener::onRevenuePaid, info);
    });
}

bool FakeAds::Rewarding(FullScreenAdFormat format) {
    return format == FullScreenAdFormat::Rewarded || format == FullScreenAdFormat::RewardedInterstitial;
}

void FakeAds::FinishShowing(bool watchedToEnd) {
    if (!showing_) return;
    // The event needs its own copy, since showing_ is empty, or holds another ad, by the time it
    // runs.
    const OnScreen ended = *showing_;
    showing_.reset();
    Later([this, ended, watchedToEnd] {
        // The reward comes before hidden, so a listener that settles up on hidden already knows
        // about it.
        if (watchedToEnd && Rewarding(ended.format))
            listeners_.Raise(ended.format, &FullScreenAdListener::onRewardReceived, ended.info, AdReward{"coins", 1});
        listeners_.Raise(ended.format, &FullScreenAdListener::onHidden, ended.info);
    });
}

void FakeAds::CreateAdView(AdViewFormat format, const std::string& adUnitId, AdViewPosition) {
    Later([this, format, adUnitId] {
        listeners_.Raise(format, &AdViewListener::onLoaded, AdInfo{adUnitId, "fake", {}, {}, 0.0});
    });
}

// Visibility is kept per format; the ad unit plays no part.
void FakeAds::ShowAdView(AdViewFormat format, const std::string&) { viewsShown_.insert(format); }
void FakeAds::HideAdView(AdViewFormat format, const std::string&) { viewsShown_.erase(format); }
void FakeAds::SetAdViewBackgroundColor(AdViewFormat format, const std::string&, AdColor color) {
    backgrounds_[format] = color;
}
AdColor FakeAds::viewBackground(AdViewFormat format) const {
    auto it = backgrounds_.find(format);
    return it == backgrounds_.end() ? AdColor{} : it->second;
}

int FakeAds::loads(const std::string& adUnitId) const {
    auto it = loads_.find(adUnitId);
    return it == loads_.end() ? 0 : it->second;
}

int FakeAds::shows(const std::string& adUnitId) const {
    auto it = shows_.find(adUnitId);
    return it == shows_.end() ? 0 : it->second;
}

void FakeAds::Poll() {
    // Events raised while delivering wait for the next frame.
    std::deque<std::function<void()>> now;
    // Running due_ itself would be unsound: a listener that calls Load() appends to it, which
    // invalidates the loop's iterators.
    now.swap(due_);
    for (auto& event : now) event();
}

} // namespace platform
