#pragma once
// The game's frame: poll events, poll the network, update the world, draw,
// present, end the frame (destroys, scene loads). The world always steps by a
// fixed 1/60 s, so a play goes the same in the window, headless and replayed.
// With a window frames are paced to the target frame rate and a slow frame runs
// the steps it fell behind by (capped, so a stall does not run away); offscreen
// the world steps once a frame as fast as it can, so a screenshot is repeatable.
#include <filesystem>
#include <functional>
#include <optional>

#include "engine/World.h"
#include "frontend/GameWindow.h"
#include "frontend/InputPump.h"
#include "frontend/Renderer.h"

namespace frontend {

struct FrameLoopOptions {
    int frames = 0;                                  // 0: until the window closes or the game quits
    std::optional<std::filesystem::path> screenshot; // written after the last frame
    std::function<void()> beforeUpdate;              // the HTTP client's poll, once per frame
    // Asked after each update: a picture of this frame is wanted here (an input script's screenshot).
    std::function<std::optional<std::filesystem::path>()> screenshotNow;
    // Once, right after the first frame is on screen: what may wait until the player sees the game (the sound).
    std::function<void()> afterFirstFrame;
};

class FrameLoop {
public:
    static constexpr float kMaxFrameTime = 0.1f;
    static constexpr float kFixedFrameTime = 1.0f / 60.0f;
    static constexpr int kMaxStepsAFrame = 6;

    FrameLoop(GameWindow& window, Renderer& renderer) : window_(window), renderer_(renderer) {}

    // Runs until done; returns the process exit code.
    int Run(engine::World& world, const FrameLoopOptions& options);

private:
    bool RunFrame(engine::World& world, const FrameLoopOptions& options, bool last);
    int StepsDue();
    void Save(const std::filesystem::path& file);
    float NextFrameTime();
    void WaitForNextFrame(int targetFrameRate);
    void FirstFrameShown(const FrameLoopOptions& options);
    static void LogFirstFrame();

    GameWindow& window_;
    Renderer& renderer_;
    InputPump input_;
    uint64_t lastCounter_ = 0;
    uint64_t frameStart_ = 0;
    double behind_ = 0; // real time not yet stepped, in seconds
    bool screenshotFailed_ = false;
    bool shownOne_ = false;
};

} // namespace frontend
