#pragma once
// The world's animation service: clips and controllers read from content once
// per world, and every playing Animator and Timeline stepped once a frame in
// OnUpdate, after the components' Update and routines (so a trigger set in
// Update is taken the same frame).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/AnimationClip.h"
#include "engine/AnimatorController.h"
#include "engine/Result.h"
#include "engine/WorldSystem.h"

namespace engine {

class Animator;
class Timeline;

class AnimationSystem : public WorldSystem {
public:
    explicit AnimationSystem(World& world) : WorldSystem(world) {}
    static AnimationSystem& Of(World& world);

    Result<std::shared_ptr<const AnimationClip>> Clip(const std::string& path);
    Result<std::shared_ptr<const AnimatorController>> Controller(const std::string& path);

    void Track(Animator& animator);
    void Track(Timeline& timeline);

    void OnUpdate() override;

private:
    std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips_;
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> controllers_;
    std::vector<std::weak_ptr<Animator>> animators_;
    std::vector<std::weak_ptr<Timeline>> timelines_;
};

} // namespace engine
