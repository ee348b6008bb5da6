#pragma once
// Frame time, game time and the fixed physics step of one world.
#include <cstdint>

namespace engine {

struct Time {
    static constexpr float kDefaultFixedDeltaTime = 0.02f;

    float deltaTime = 0;         // scaled time of this frame
    float unscaledDeltaTime = 0; // real time of this frame
    float time = 0;              // scaled time since the world started
    float unscaledTime = 0;      // real time since the world started
    float fixedDeltaTime = kDefaultFixedDeltaTime;
    float fixedTime = 0; // scaled time at the start of the current physics step
    float timeScale = 1; // 0 freezes game time (ads), 100 skips (end-of-level sequence)
    int64_t frameCount = 0;
    int targetFrameRate = 60;
    // Upper bound on physics steps per frame, so a long hitch cannot snowball.
    int maxPhysicsStepsPerFrame = 200;
    bool inFixedStep = false;
};

} // namespace engine
