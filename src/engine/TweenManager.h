#pragma once
// The world's tweens. Every tween is stepped once per frame in OnUpdate, after
// the components' Update and routines, on scaled game time unless it is marked
// unscaled (UI that must move while the game is paused at time scale 0).
//
//   auto& tweens = TweenManager::Of(world);
//   tweens.Move(star.transform(), mark, 0.5f).SetEase(Ease::InQuart).OnComplete([] { ... });
//   tweens.Fade(fader, 0.f, 1.f).SetUnscaled();
//   tweens.Shake(camera.transform(), 0.2f, {1, 1, 1}, 10, 180);
//   tweens.To<float>(slider, [&] { return slider.value; }, [&](float v) { slider.value = v; }, 1.f, 0.4f);
//
// Any component with a colour fades through ColorTargets (SpriteRenderer, UI
// graphics and canvas groups, and whatever registers there).
#include <functional>
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/Sequence.h"
#include "engine/Tween.h"
#include "engine/WorldSystem.h"

namespace engine {

class Component;
class GameObject;
class Transform;

class TweenManager : public WorldSystem {
public:
    explicit TweenManager(World& world) : WorldSystem(world) {}
    static TweenManager& Of(World& world);

    // --- the general form: any value with a getter and a setter
    // From the value the getter reads when the delay is over, to `to`.
    template <class T>
    Tween To(TweenTarget target, std::function<T()> get, std::function<void(T)> set, T to, float duration);
    template <class T>
    Tween FromTo(TweenTarget target, std::function<void(T)> set, T from, T to, float duration);
    Tween Value(float from, float to, float duration, std::function<void(float)> onValue, TweenTarget target = {});

    // --- transforms
    Tween Move(Transform& transform, Vec3 worldPosition, float duration);
    Tween MoveLocal(Transform& transform, Vec3 localPosition, float duration);
    Tween Scale(Transform& transform, Vec3 scale, float duration);
    Tween Scale(Transform& transform, float scale, float duration);
    Tween Rotate(Transform& transform, float localDegrees, float duration);

    // --- colours: a component registered with ColorTargets, or the first one on an object
    Tween Fade(Component& coloured, float alpha, float duration);
    Tween Fade(GameObject& object, float alpha, float duration);
    Tween ColorTo(Component& coloured, Color color, float duration);

    // Jitters the local position around where it is when the shake starts, each
    // jitter drawn from the world's random source, and puts it back exactly at
    // the end (or when the shake is killed). vibrato: jitters per second;
    // randomness: degrees a jitter's direction may turn away from the reverse of
    // the one before; fadeOut shrinks the jitters towards the end.
    Tween Shake(Transform& transform, float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                bool fadeOut = true);

    // A callback after a delay, as a tween (killed with its target, if it has one).
    Tween DelayedCall(float seconds, std::function<void()> fn, TweenTarget target = {});
    Sequence CreateSequence(TweenTarget target = {});

    // Every tween of the target (an object's includes those of its components).
    int Kill(const TweenTarget& target, bool complete = false);
    int KillAll(bool complete = false);
    bool IsTweening(const TweenTarget& target) const;
    int ActiveCount() const;

    void OnUpdate() override;

private:
    Tween Add(std::shared_ptr<TweenState> state);
    static std::shared_ptr<TweenState> Make(TweenTarget target, float duration);
    // The end value is set as given, not recomputed, so a finished tween lands on it exactly.
    static float LerpValue(float a, float b, float t) { return Mathf::LerpUnclamped(a, b, t); }
    static Vec3 LerpValue(Vec3 a, Vec3 b, float t) { return Vec3::Lerp(a, b, t); }
    static Color LerpValue(Color a, Color b, float t) { return Color::Lerp(a, b, t); }

    std::vector<std::shared_ptr<TweenState>> tweens_;
};

template <class T>
Tween TweenManager::To(TweenTarget target, std::function<T()> get, std::function<void(T)> set, T to, float duration) {
    auto state = Make(std::move(target), duration);
    auto from = std::make_shared<T>();
    state->begin = [from, get] { *from = get(); };
    state->apply = [from, to, set](float p) { set(p == 1 ? to : LerpValue(*from, to, p)); };
    return Add(std::move(state));
}

template <class T>
Tween TweenManager::FromTo(TweenTarget target, std::function<void(T)> set, T from, T to, float duration) {
    auto state = Make(std::move(target), duration);
    state->apply = [from, to, set](float p) { set(p == 1 ? to : LerpValue(from, to, p)); };
    return Add(std::move(state));
}

} // namespace engine
