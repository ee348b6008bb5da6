#pragma once
// One running tween: a value driven from its start to its end over a duration,
// with a delay, an ease and loops. The TweenManager owns the record and steps it;
// the game holds a Tween handle, which reads as inactive once the tween has
// finished or been killed.
//
//   tweens.Move(piece.transform(), target, 0.5f).SetEase(Ease::InQuart).OnComplete([] { ... });
#include <functional>
#include <memory>
#include <vector>

#include "engine/Easing.h"
#include "engine/TweenTarget.h"

namespace engine {

enum class LoopType {
    Restart, // every pass runs from the start value to the end value
    Yoyo,    // passes alternate forwards and backwards
};

// The record the manager steps. Plain data plus the stepping rules; made only
// by TweenManager.
struct TweenState {
    TweenTarget target;
    float duration = 0; // one pass
    float delay = 0;
    Ease ease = Ease::OutQuad;
    int loops = 1; // -1: for ever
    LoopType loopType = LoopType::Restart;
    bool unscaled = false;
    bool paused = false;

    std::function<void()> begin;               // reads the start value once the delay is over
    std::function<void(float progress)> apply; // eased progress, 0 at the start value, 1 at the end
    std::function<void()> onKill;              // puts things back when killed early (a shake)
    std::function<void()> onUpdate;
    std::function<void()> onComplete;

    // A sequence's steps: tweens and callbacks at times from its start.
    struct Step {
        float at = 0;
        std::shared_ptr<TweenState> tween;
        std::function<void()> callback;
        bool fired = false;
    };
    bool isSequence = false;
    std::vector<Step> steps;
    float lastStepAt = 0; // where Join puts the next tween

    float elapsed = 0;
    bool started = false;
    bool done = false;
    bool killed = false;
    bool nested = false; // stepped by the sequence that holds it

    // Seconds from the start (after the delay) to the end of the last pass.
    float Span() const;
    // Moves the tween to `time` seconds after its creation; true once it is at its end.
    bool Goto(float time);
    // Marks it finished and calls the completion callback, once.
    void Finish();
    // Jumps to the end value and finishes (no effect on a finished or dead tween).
    void CompleteNow();
    void KillNow(bool complete);
    bool Live() const { return !done && !killed; }

private:
    void Start();
    void ApplyPass(int pass, float fraction);
    bool GotoSteps(float local);
};

class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<TweenState> state) : state_(std::move(state)) {}

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // count -1 loops for ever; a yoyo with an even count ends where it started.
    Tween& SetLoops(int count, LoopType type = LoopType::Restart);
    // Runs on real time, so it keeps going while the game's time scale is 0.
    Tween& SetUnscaled(bool unscaled = true);
    Tween& OnComplete(std::function<void()> fn);
    Tween& OnUpdate(std::function<void()> fn);

    // Stops it. complete = true jumps to the end value and calls the completion callback.
    void Kill(bool complete = false);
    // Jumps to the end value and calls the completion callback.
    void Complete();
    void Pause();
    void Play();

    bool IsActive() const; // neither finished nor killed, and its target lives
    bool IsPlaying() const;
    bool IsComplete() const;
    float Elapsed() const;  // seconds since creation, the delay included
    float Duration() const; // one pass (a sequence: all of it)

    const std::shared_ptr<TweenState>& state() const { return state_; }

private:
    std::shared_ptr<TweenState> state_;
};

} // namespace engine
