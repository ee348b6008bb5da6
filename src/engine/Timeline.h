#pragma once
// Plays one clip (the AnimationClip format, field "clip": "Animations/StarFlight")
// once on its object: from 0 to the clip's length, then it stops and raises
// onCompleted. Clip events raise onSignal (and send their message, as an
// Animator does); code can also ask to hear when the playhead passes a time:
//
//   timeline.AtTime(1.1f, [mark] { mark->Show(); });
//   timeline.onCompleted.Subscribe(*this, [star] { star->world().Destroy(*star); });
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/AnimationClip.h"
#include "engine/ClipBindings.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Result.h"

namespace engine {

class Timeline : public Component {
public:
    std::string clip;        // content path
    bool playOnAwake = true; // plays whenever the object becomes active
    bool unscaledTime = false;

    Event<int> onSignal;
    Event<> onCompleted;

    Result<bool> SetClip(const std::string& path);
    // Starts from the beginning (again).
    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    float time() const { return time_; }
    float duration() const { return clip_ ? clip_->length : 0; }
    float normalizedTime() const { return duration() > 0 ? time_ / duration() : (playing_ ? 0.f : 1.f); }

    // Calls fn each play, when the playhead passes `seconds`.
    void AtTime(float seconds, std::function<void()> fn);

    // One step of `seconds`; the animation system calls it every frame while playing.
    void Step(float seconds);

    void Awake() override;
    void OnEnable() override;

private:
    struct Notice {
        float at;
        std::function<void()> fn;
    };
    void Sample();
    // Clip events and notices passed by a step, in time order; false if the play was interrupted.
    bool Announce(float from, float to);

    std::shared_ptr<const AnimationClip> clip_;
    ClipBindings bindings_;
    std::vector<int> curveBindings_;
    std::vector<Notice> notices_;
    float time_ = 0;
    float eventsFrom_ = -1;
    bool playing_ = false;
    int playGeneration_ = 0; // changes with every Play and Stop
};

} // namespace engine
