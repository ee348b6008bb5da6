/*
 * Loads and caches clips and controllers by content path, and steps the enabled animators and
 * timelines once per OnUpdate. Components add themselves through Track; the lists hold weak
 * pointers, so tracking does not keep a component alive. Whatever has died or been disabled is
 * swept out after the stepping.
 */
#include "engine/AnimationSystem.h"

#include "engine/Animator.h"
#include "engine/Timeline.h"
#include "engine/World.h"

namespace engine {

AnimationSystem& AnimationSystem::Of(World& world) { return world.System<AnimationSystem>(); }

// Only a clip that parsed is cached, so a path that failed is tried again at the next request.
// Controller works the same way.
Result<std::shared_ptr<const AnimationClip>> AnimationSystem::Clip(const std::string& path) {
    if (auto it = clips_.find(path); it != clips_.end()) return it->second;
    auto doc = world().content().Load(path);
    if (!doc) return Error{doc.error()};
    auto clip = AnimationClip::Parse(*doc.value(), ContentStore::DisplayName(path));
    if (!clip) return clip;
    clips_.emplace(path, clip.value());
    return clip;
}

Result<std::shared_ptr<const AnimatorController>> AnimationSystem::Controller(const std::string& path) {
    if (auto it = controllers_.find(path); it != controllers_.end()) return it->second;
    auto doc = world().content().Load(path);
    if (!doc) return Error{doc.error()};
    // The controller gets its clips through this callback, so controllers naming the same path
    // share one cached clip.
    auto controller = AnimatorController::Parse(*doc.value(), ContentStore::DisplayName(path),
                                                [this](const std::string& clip) { return Clip(clip); });
    if (!controller) return controller;
    controllers_.emplace(path, controller.value());
    return controller;
}

void AnimationSystem::Track(Animator& animator) {
    auto shared = std::static_pointer_cast<Animator>(animator.shared_from_this());
    // A component disabled and enabled again before the next sweep is still listed; a second entry
    // would step it twice a frame.
    for (auto& weak : animators_)
        if (weak.lock() == shared) return;
    animators_.push_back(shared);
}

void AnimationSystem::Track(Timeline& timeline) {
    auto shared = std::static_pointer_cast<Timeline>(timeline.shared_from_this());
    for (auto& weak : timelines_)
        if (weak.lock() == shared) return;
    timelines_.push_back(shared);
}

void AnimationSystem::OnUpdate() {
    const Time& time = world().time();
    // Index loops: a clip event may make new animators, which wait for the next frame.
    const std::size_t animatorCount = animators_.size();
    // The locked pointer keeps the animator alive for the length of its own Step, whose events run
    // other code.
    for (std::size_t i = 0; i < animatorCount; ++i)
        if (auto a = animators_[i].lock(); a && a->isActiveAndEnabled())
            a->Step(a->unscaledTime ? time.unscaledDeltaTime : time.deltaTime);
    const std::size_t timelineCount = timelines_.size();
    for (std::size_t i = 0; i < timelineCount; ++i)
        if (auto t = timelines_[i].lock(); t && t->isActiveAndEnabled())
            t->Step(t->unscaledTime ? time.unscaledDeltaTime : time.deltaTime);
    // Disabled ones come back through Track when they are enabled again.
    std::erase_if(animators_, [](const auto& w) {
        auto a = w.lock();
        return !a || !a->isActiveAndEnabled();
    });
    std::erase_if(timelines_, [](const auto& w) {
        auto t = w.lock();
        return !t || !t->isActiveAndEnabled();
    });
}

} // namespace engine
