/*
 * Turns elapsed time into eased progress for a tween, or into child times for a sequence, and
 * gives the game a handle to the shared record. Goto takes an absolute time, waits out the delay,
 * runs begin once and reports the end; its caller then calls Finish. A record ends as done or
 * killed, and both the stepping and the ending calls check for that. On an empty handle the
 * setters and controls do nothing.
 */
#include "engine/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

// ---------------------------------------------------------------- the record

float TweenState::Span() const {
    if (isSequence) return duration;
    return duration * static_cast<float>(std::max(loops, 1));
}

void TweenState::Start() {
    started = true;
    if (begin) begin();
}

bool TweenState::Goto(float time) {
    elapsed = time;
    if (time < delay) return false;
    if (!started) Start();
    const float local = time - delay;
    if (isSequence) return GotoSteps(local);
    // Avoids a division by zero and ends at once, even when loops is -1.
    if (duration <= 0) {
        ApplyPass(std::max(loops, 1) - 1, 1);
        return true;
    }
    // With delay 1, duration 2 and 3 loops, the end is at time 7. Overshoot is dropped, so the
    // last value applied is exactly the end.
    if (loops >= 0 && local >= Span()) {
        ApplyPass(std::max(loops, 1) - 1, 1);
        return true;
    }
    // In the same example, time 4 is local time 3: pass 1, fraction 0.5.
    const int pass = static_cast<int>(std::floor(local / duration));
    ApplyPass(pass, local / duration - static_cast<float>(pass));
    return false;
}

void TweenState::ApplyPass(int pass, float fraction) {
    // With two yoyo loops the last pass is pass 1, so its closing fraction 1 turns into 0, the
    // start value.
    const bool backwards = loopType == LoopType::Yoyo && pass % 2 == 1;
    if (apply) apply(Easing::Evaluate(ease, backwards ? 1 - fraction : fraction));
    if (onUpdate) onUpdate();
}

bool TweenState::GotoSteps(float local) {
    for (std::size_t i = 0; i < steps.size() && !killed; ++i) {
        // Copy the pointer: a callback may append to this sequence.
        auto child = steps[i].tween;
        const float at = steps[i].at;
        if (local < at) continue;
        if (!child) {
            // Every later frame is also past this time, so the flag keeps the callback to one
            // call.
            if (steps[i].fired) continue;
            steps[i].fired = true;
            auto fn = steps[i].callback;
            if (fn) fn();
            continue;
        }
        if (!child->Live()) continue;
        if (!child->target.alive()) {
            child->killed = true;
            continue;
        }
        // The child's own delay counts from its place in the sequence.
        if (child->Goto(local - at)) child->Finish();
    }
    if (onUpdate) onUpdate();
    return local >= duration;
}

void TweenState::Finish() {
    if (!Live()) return;
    // Set before the callback, so a Complete or Kill from inside it has no effect.
    done = true;
    auto fn = std::move(onComplete);
    onComplete = nullptr;
    if (fn) fn();
}

void TweenState::CompleteNow() {
    if (!Live()) return;
    if (!target.alive()) {
        killed = true;
        return;
    }
    if (isSequence) {
        // Reaches every step placed within the duration, running callbacks that have not fired
        // yet.
        Goto(delay + duration);
    } else {
        // During the delay the start value has not been read yet, and apply may need it.
        if (!started) Start();
        ApplyPass(std::max(loops, 1) - 1, 1);
    }
    Finish();
}

void TweenState::KillNow(bool complete) {
    if (complete) {
        CompleteNow();
        return;
    }
    if (!Live()) return;
    killed = true;
    // Before the start there is nothing to put back, as begin has not run.
    if (started && onKill && target.alive()) onKill();
    for (auto& step : steps)
        if (step.tween) step.tween->KillNow(false);
}

// ---------------------------------------------------------------- the handle

Tween& Tween::SetEase(Ease ease) {
    if (auto& s = state_; s) s->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (auto& s = state_; s) s->delay = std::max(0.f, seconds);
    return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
    if (auto& s = state_; s) {
        // Any negative count means for ever, and 0 becomes 1.
        s->loops = count < 0 ? -1 : std::max(count, 1);
        s->loopType = type;
    }
    return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
    if (auto& s = state_; s) s->unscaled = unscaled;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
    if (auto& s = state_; s) s->onComplete = std::move(fn);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> fn) {
    if (auto& s = state_; s) s->onUpdate = std::move(fn);
    return *this;
}

void Tween::Kill(bool complete) {
    if (auto& s = state_; s) s->KillNow(complete);
}

void Tween::Complete() {
    if (auto& s = state_; s) s->CompleteNow();
}

void Tween::Pause() {
    if (auto& s = state_; s) s->paused = true;
}

void Tween::Play() {
    if (auto& s = state_; s) s->paused = false;
}

bool Tween::IsActive() const {
    auto& s = state_;
    // A target can die before the manager's next pass marks the record, so it is checked here too.
    return s && s->Live() && s->target.alive();
}

bool Tween::IsPlaying() const {
    auto& s = state_;
    return IsActive() && !s->paused;
}

bool Tween::IsComplete() const {
    auto& s = state_;
    return s && s->done;
}

float Tween::Elapsed() const {
    auto& s = state_;
    return s ? s->elapsed : 0;
}

float Tween::Duration() const {
    auto& s = state_;
    return s ? s->duration : 0;
}

} // namespace engine
