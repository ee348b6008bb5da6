/*
 * Moves a playhead along one clip and writes the sampled curves to the object. SetClip loads and
 * binds the clip, Play rewinds and joins the animation system, and Step advances, samples and then
 * announces the events and notices it passed. Callbacks may stop or restart the timeline in the
 * middle of a step, so Play and Stop change a generation number by which Announce sees that its
 * play is over.
 */
#include "engine/Timeline.h"

#include <algorithm>

#include "engine/AnimationSystem.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace engine {

void Timeline::Awake() {
    if (!clip.empty() && !clip_)
        if (auto loaded = SetClip(clip); !loaded) Log::Error(loaded.error());
}

void Timeline::OnEnable() {
    if (playOnAwake && clip_) Play();
}

Result<bool> Timeline::SetClip(const std::string& path) {
    auto loaded = AnimationSystem::Of(world()).Clip(path);
    if (!loaded) return Error{loaded.error()};
    clip = path;
    clip_ = loaded.value();
    bindings_.Reset(&gameObject());
    curveBindings_ = bindings_.BindClip(*clip_);
    return true;
}

void Timeline::Play() {
    if (!clip_) {
        Log::Warning("Timeline on " + gameObject().name + ": no clip to play");
        return;
    }
    ++playGeneration_;
    time_ = 0;
    eventsFrom_ = -1; // an event at 0 belongs to this play
    playing_ = true;
    AnimationSystem::Of(world()).Track(*this);
    Sample(); // the object stands at the clip's start from the first frame
}

void Timeline::Stop() {
    ++playGeneration_;
    playing_ = false;
}

void Timeline::AtTime(float seconds, std::function<void()> fn) { notices_.push_back({seconds, std::move(fn)}); }

void Timeline::Step(float seconds) {
    if (!playing_ || !clip_) return;
    // Announce holds raw pointers to the clip's events while callbacks run, and one of them may
    // call SetClip.
    auto keep = clip_;
    const float from = eventsFrom_;
    time_ = std::min(time_ + std::max(0.f, seconds), clip_->length);
    // Stored before the callbacks run, so that a Play called from one can set it back to -1 and
    // keep it.
    eventsFrom_ = time_;
    Sample();
    if (!Announce(from, time_)) return;
    if (time_ >= clip_->length) {
        playing_ = false;
        onCompleted.Invoke();
    }
}

void Timeline::Sample() {
    const float t = clip_->ClipTime(time_);
    for (std::size_t i = 0; i < clip_->curves.size(); ++i)
        bindings_.Write(curveBindings_[i], clip_->curves[i].curve.Evaluate(t));
}

bool Timeline::Announce(float from, float to) {
    struct Due {
        // The start is excluded and the end included: with steps of 0.5, an event at 0.5 fires in
        // the first step (-1 to 0.5) and not again in the second.
        float at;
        const ClipEvent* event;
        std::function<void()> notice;
    };
    std::vector<Due> due;
    for (const auto& event : clip_->events)
        if (event.time > from && event.time <= to) due.push_back({event.time, &event, nullptr});
    for (const auto& notice : notices_)
        if (notice.at > from && notice.at <= to) due.push_back({notice.at, nullptr, notice.fn});
    // At equal times clip events stay ahead of notices, in the order gathered.
    std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.at < b.at; });

    const int generation = playGeneration_;
    auto running = [&] { return generation == playGeneration_ && isActiveAndEnabled(); };
    for (const auto& d : due) {
        if (d.event) {
            onSignal.Invoke(d.event->signal);
            if (running() && !d.event->message.empty())
                SendMessageTo(gameObject(), d.event->message, Json(d.event->signal));
        } else if (d.notice) {
            d.notice();
        }
        if (!running()) return false;
    }
    return true;
}

BW_REGISTER_COMPONENT(Timeline, "Timeline") {
    r.Field("clip", &Timeline::clip);
    r.Field("playOnAwake", &Timeline::playOnAwake);
    r.Field("unscaledTime", &Timeline::unscaledTime);
    r.Operation("Play", &Timeline::Play);
    r.Operation("Stop", &Timeline::Stop);
}

} // namespace engine
