/*
 * Builds tween records, holds them in one list and steps them once a frame. The factories supply
 * ways to read and write a value, or fill in the record's functions directly as Shake does. Their
 * closures hold raw pointers to the target, so the target has to be found alive before a record is
 * stepped. Finished, killed and nested records leave the list after the pass; a handle shares
 * ownership, so it can still read its record afterwards.
 */
#include "engine/TweenManager.h"

#include <algorithm>
#include <cmath>

#include "engine/ColorTargets.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "engine/World.h"

namespace engine {
namespace {

// The jitter points of a shake, as offsets from the resting position. The first
// and the last are zero, so the shake starts and ends exactly at rest.
std::vector<Vec3> ShakePoints(Random& random, float duration, Vec3 strength, int vibrato, float randomness,
                              bool fadeOut) {
    // Vibrato 10 over 0.5 seconds gives 5 segments and so 6 points. The minimum of 2 leaves at
    // least one point away from rest.
    const int segments = std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
    std::vector<Vec3> points{Vec3{}};
    float angle = random.Range(0.f, 360.f);
    for (int i = 1; i < segments; ++i) {
        // With 5 segments the strength falls through 0.8, 0.6, 0.4 and 0.2.
        const float decay = fadeOut ? static_cast<float>(segments - i) / static_cast<float>(segments) : 1.f;
        // About half a turn each time throws the object to the opposite side; randomness is the
        // largest deviation from that, in degrees.
        if (i > 1) angle += 180.f + random.Range(-randomness, randomness);
        const float radians = angle * Mathf::Deg2Rad;
        points.push_back({std::cos(radians) * strength.x * decay, std::sin(radians) * strength.y * decay,
                          random.Range(-1.f, 1.f) * strength.z * decay});
    }
    points.push_back(Vec3{});
    return points;
}

Vec3 AlongPoints(const std::vector<Vec3>& points, float progress) {
    const float span = static_cast<float>(points.size() - 1);
    // With 6 points the span is 5, so progress 0.5 falls at 2.5, halfway between points 2 and 3.
    const float at = Mathf::Clamp01(progress) * span;
    // At progress 1 the position is the last point, which has no next one; stopping one short
    // makes the fraction 1 instead. This needs at least two points.
    const auto index = std::min(static_cast<std::size_t>(at), points.size() - 2);
    return Vec3::Lerp(points[index], points[index + 1], at - static_cast<float>(index));
}

} // namespace

TweenManager& TweenManager::Of(World& world) { return world.System<TweenManager>(); }

// The record is not stepped until it is in tweens_, so the caller still has to add it. A negative
// duration becomes 0.
std::shared_ptr<TweenState> TweenManager::Make(TweenTarget target, float duration) {
    auto state = std::make_shared<TweenState>();
    state->target = std::move(target);
    state->duration = std::max(0.f, duration);
    return state;
}

Tween TweenManager::Add(std::shared_ptr<TweenState> state) {
    tweens_.push_back(state);
    return Tween(std::move(state));
}

Tween TweenManager::Value(float from, float to, float duration, std::function<void(float)> onValue,
                          TweenTarget target) {
    return FromTo<float>(std::move(target), std::move(onValue), from, to, duration);
}

// ---------------------------------------------------------------- transforms

Tween TweenManager::Move(Transform& transform, Vec3 worldPosition, float duration) {
    Transform* t = &transform;
    // Each step writes a world position, so a parent that moves meanwhile does not carry the
    // destination with it.
    return To<Vec3>(
        transform, [t] { return t->position(); }, [t](Vec3 v) { t->SetPosition(v); }, worldPosition, duration);
}

Tween TweenManager::MoveLocal(Transform& transform, Vec3 localPosition, float duration) {
    Transform* t = &transform;
    return To<Vec3>(
        transform, [t] { return t->localPosition; }, [t](Vec3 v) { t->localPosition = v; }, localPosition, duration);
}

Tween TweenManager::Scale(Transform& transform, Vec3 scale, float duration) {
    Transform* t = &transform;
    return To<Vec3>(
        transform, [t] { return t->localScale; }, [t](Vec3 v) { t->localScale = v; }, scale, duration);
}

Tween TweenManager::Scale(Transform& transform, float scale, float duration) {
    return Scale(transform, Vec3{scale, scale, scale}, duration);
}

Tween TweenManager::Rotate(Transform& transform, float localDegrees, float duration) {
    // Degrees are treated as plain numbers, without wrapping: from 350 to 10 turns back through
    // 340 degrees.
    Transform* t = &transform;
    return To<float>(
        transform, [t] { return t->localRotation; }, [t](float v) { t->localRotation = v; }, localDegrees, duration);
}

// ---------------------------------------------------------------- colours

Tween TweenManager::Fade(Component& coloured, float alpha, float duration) {
    Component* c = &coloured;
    // Only a warning: the tween is still created, reads 1 as its start, and runs to its completion
    // callback.
    if (!ColorTargets::Has(coloured)) Log::Warning("fade: this component has no colour to fade");
    return To<float>(
        coloured, [c] { return ColorTargets::GetAlpha(*c).value_or(1.f); },
        [c](float a) { ColorTargets::SetAlpha(*c, a); }, alpha, duration);
}

Tween TweenManager::Fade(GameObject& object, float alpha, float duration) {
    if (Component* coloured = ColorTargets::FirstOn(object)) return Fade(*coloured, alpha, duration);
    Log::Warning("fade: " + object.name + " has nothing with a colour");
    // An empty wait of the same length, so a completion callback set on the handle still comes at
    // the expected time.
    return DelayedCall(duration, nullptr, object);
}

Tween TweenManager::ColorTo(Component& coloured, Color color, float duration) {
    Component* c = &coloured;
    return To<Color>(
        coloured, [c] { return ColorTargets::GetColor(*c).value_or(Color::White()); },
        [c](Color v) { ColorTargets::SetColor(*c, v); }, color, duration);
}

// ---------------------------------------------------------------- shake

Tween TweenManager::Shake(Transform& transform, float duration, Vec3 strength, int vibrato, float randomness,
                          bool fadeOut) {
    auto state = Make(transform, duration);
    state->ease = Ease::Linear; // the jitters themselves carry the shape
    Transform* t = &transform;
    Random* random = &world().effectsRandom();
    struct Run {
        Vec3 rest;
        std::vector<Vec3> points;
    };
    // Shared because each std::function keeps its own captures: begin fills it, and apply and
    // onKill have to see the same data.
    auto run = std::make_shared<Run>();
    // Copied out so that begin need not capture state; a record holding a closure that owns the
    // record would never be freed.
    const float length = state->duration;
    state->begin = [=] {
        // Read after the delay, so the shake is centred on where the object stands by then.
        run->rest = t->localPosition;
        run->points = ShakePoints(*random, length, strength, vibrato, randomness, fadeOut);
    };
    state->apply = [t, run](float p) { t->localPosition = run->rest + AlongPoints(run->points, p); };
    // A shake killed midway would otherwise leave the object at its last offset.
    state->onKill = [t, run] { t->localPosition = run->rest; };
    return Add(std::move(state));
}

// ---------------------------------------------------------------- calls and sequences

Tween TweenManager::DelayedCall(float seconds, std::function<void()> fn, TweenTarget target) {
    auto state = Make(std::move(target), 0);
    // The whole wait is the delay and the duration is 0, so Goto reports the end on the first step
    // that reaches it. SetDelay on the returned handle therefore replaces the wait instead of
    // adding to it.
    state->delay = std::max(0.f, seconds);
    state->onComplete = std::move(fn);
    return Add(std::move(state));
}

Sequence TweenManager::CreateSequence(TweenTarget target) {
    auto state = Make(std::move(target), 0);
    state->isSequence = true;
    state->ease = Ease::Linear;
    // Listed here because Add returns a plain Tween. A sequence left empty has duration 0 and
    // finishes at its first update.
    tweens_.push_back(state);
    return Sequence(std::move(state));
}

// ---------------------------------------------------------------- control

int TweenManager::Kill(const TweenTarget& target, bool complete) {
    int count = 0;
    auto all = tweens_; // a completion callback may start new tweens
    for (auto& state : all)
        if (state->Live() && !state->nested && state->target.BelongsTo(target)) {
            // Nested tweens are passed over and not counted; KillNow on their sequence reaches
            // them.
            state->KillNow(complete);
            ++count;
        }
    return count;
}

int TweenManager::KillAll(bool complete) {
    int count = 0;
    // A copy for the same reason as in Kill; tweens started by these callbacks survive.
    auto all = tweens_;
    for (auto& state : all)
        if (state->Live() && !state->nested) {
            state->KillNow(complete);
            ++count;
        }
    return count;
}

bool TweenManager::IsTweening(const TweenTarget& target) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [&](const auto& state) {
        // A record may outlive its target until the next OnUpdate, so being live is not enough.
        return state->Live() && state->target.alive() && state->target.BelongsTo(target);
    });
}

int TweenManager::ActiveCount() const {
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& state) {
        return state->Live() && !state->nested && state->target.alive();
    }));
}

void TweenManager::OnUpdate() {
    const Time& time = world().time();
    // Tweens started by a callback during this pass wait for the next frame.
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A copy of the pointer, since a callback may add a tween and make the vector move its
        // elements.
        auto state = tweens_[i];
        if (!state->Live() || state->nested || state->paused) continue;
        if (!state->target.alive()) {
            state->killed = true; // gone with its target: no callback
            continue;
        }
        // Unscaled tweens go on at time scale 0. Paused ones were skipped above, so their elapsed
        // time stands still and they resume where they stopped.
        const float step = state->unscaled ? time.unscaledDeltaTime : time.deltaTime;
        if (state->Goto(state->elapsed + step)) state->Finish();
    }
    // Removed only after the loop, so the indexes stay valid during it. Nested records go too, as
    // their sequence holds and steps them.
    std::erase_if(tweens_, [](const auto& state) { return !state->Live() || state->nested; });
}

} // namespace engine
