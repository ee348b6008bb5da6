/*
 * Runs one full-screen ad from Begin to Close. Begin takes the creative and the callback, Update
 * then adds real time and reports progress, and Close reports the end and destroys the object. The
 * reports, the labels and the close button all follow elapsed_ and reported_, and closed_ stops
 * further updates and clicks.
 */
#include "ads/AdOverlay.h"

#include <cmath>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "engine/World.h"

using platform::AdPlayback;

BW_REGISTER_COMPONENT(AdOverlay, "AdOverlay") {
    r.Field("creative", &AdOverlay::creative);
    r.Field("title", &AdOverlay::title);
    r.Field("countdown", &AdOverlay::countdown);
    r.Field("closeButton", &AdOverlay::closeButton);
    r.Field("rewardNote", &AdOverlay::rewardNote);
    r.Operation("Close", &AdOverlay::Close);
    r.Operation("Click", &AdOverlay::Click);
}

void AdOverlay::Begin(const platform::AdCreative& ad, std::string sprite, std::function<void(AdPlayback)> onPlayback) {
    ad_ = ad;
    ad_.png.clear(); // the picture lives in the image store now
    onPlayback_ = std::move(onPlayback);
    if (engine::Image* image = creative.get()) image->sprite = std::move(sprite);
    if (engine::Text* label = title.get()) label->text = ad_.title;
    ShowLabels();
}

// A negative skip offset means the ad cannot be skipped. For a 15 s interstitial, an offset of 5
// allows closing from 5 s on, and an offset of -1 only from 15 s.
bool AdOverlay::closable() const {
    if (ad_.rewarded) return true;
    if (ad_.skipOffsetSeconds >= 0) return elapsed_ >= ad_.skipOffsetSeconds;
    return elapsed_ >= ad_.durationSeconds;
}

void AdOverlay::Report(AdPlayback playback) {
    if (onPlayback_) onPlayback_(playback);
}

// start, the three quartiles and the end, each once, in order.
void AdOverlay::ReportProgress() {
    static constexpr AdPlayback kSteps[] = {AdPlayback::Started, AdPlayback::FirstQuartile, AdPlayback::Midpoint,
                                            AdPlayback::ThirdQuartile, AdPlayback::Complete};
    // The floor keeps a zero duration from making all five thresholds 0. With 20 s the steps fall
    // at 0, 5, 10, 15 and 20 s; the loop catches up when one long frame passes several.
    const double duration = std::max(ad_.durationSeconds, 0.001);
    while (reported_ < 5 && elapsed_ >= duration * reported_ / 4.0) Report(kSteps[reported_++]);
}

void AdOverlay::Update() {
    if (closed_) return;
    elapsed_ += world().time().unscaledDeltaTime;
    // Progress goes first, so the labels drawn in this frame already know whether the ad is
    // complete.
    ReportProgress();
    ShowLabels();
}

void AdOverlay::ShowLabels() {
    // Rounded up, so 4.2 s left reads as 5 s and 0 appears only when the time is out.
    const int left = static_cast<int>(std::ceil(std::max(0.0, ad_.durationSeconds - elapsed_)));
    const int untilClose = static_cast<int>(std::ceil(std::max(0.0, ad_.skipOffsetSeconds - elapsed_)));
    const bool complete = reported_ >= 5;
    if (engine::GameObject* button = closeButton.get()) button->SetActive(closable());
    if (engine::Text* label = countdown.get()) {
        if (ad_.rewarded) label->text = complete ? "Done!" : std::to_string(left) + " s";
        else label->text = closable() ? "" : std::to_string(untilClose) + " s";
    }
    if (engine::Text* note = rewardNote.get()) {
        if (!ad_.rewarded) note->text = "Sponsored";
        else note->text = complete ? "Reward earned: close to collect" : "Watch to the end for your reward";
    }
}

void AdOverlay::Close() {
    if (closed_ || !closable()) return;
    // Set before reporting, so a callback that calls Close or Click again has no effect.
    closed_ = true;
    Report(AdPlayback::Closed);
    world().Destroy(gameObject());
}

void AdOverlay::Click() {
    if (!closed_) Report(AdPlayback::Clicked);
}
