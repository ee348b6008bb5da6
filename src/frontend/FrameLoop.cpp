#include "frontend/FrameLoop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "engine/Log.h"

namespace frontend {
namespace {
// Taken while the program's static objects are made, just before main: the
// start that the first frame's log line counts from.
const auto kProgramStart = std::chrono::steady_clock::now();
} // namespace

int FrameLoop::Run(engine::World& world, const FrameLoopOptions& options) {
    lastCounter_ = SDL_GetPerformanceCounter();
    for (int frame = 1; options.frames <= 0 || frame <= options.frames; ++frame) {
        const bool last = options.frames > 0 && frame == options.frames;
        if (!RunFrame(world, options, last)) break;
    }
    return screenshotFailed_ ? 1 : 0;
}

bool FrameLoop::RunFrame(engine::World& world, const FrameLoopOptions& options, bool last) {
    frameStart_ = SDL_GetPerformanceCounter();
    const Letterbox letterbox = window_.CurrentLetterbox();
    if (!input_.Pump(world.input(), letterbox, window_.window())) return false;
    if (options.beforeUpdate) options.beforeUpdate();
    // The logic always steps by the fixed step; a slow frame catches up with extra steps.
    const int steps = StepsDue();
    for (int i = 1; i < steps && !world.quitRequested(); ++i) world.Step(kFixedFrameTime);
    world.Update(kFixedFrameTime);
    const bool quitting = last || world.quitRequested();
    const auto wanted = options.screenshotNow ? options.screenshotNow() : std::nullopt;
    // Offscreen nobody sees the frames in between: only the screenshots are drawn.
    if (window_.mode() != WindowMode::Offscreen || quitting || wanted) renderer_.Draw(world, letterbox);
    if (wanted) Save(*wanted);
    if (quitting && options.screenshot) Save(*options.screenshot);
    window_.Present();
    if (!shownOne_) FirstFrameShown(options);
    world.EndFrame();
    renderer_.EndFrame();
    if (window_.mode() != WindowMode::Offscreen) WaitForNextFrame(world.time().targetFrameRate);
    return !world.quitRequested();
}

// The log line tells how long the player waited for the game to appear (in a
// window: offscreen the first frame is drawn only for a screenshot); the
// wall-clock stamp lets a benchmark count from before the process began.
void FrameLoop::FirstFrameShown(const FrameLoopOptions& options) {
    shownOne_ = true;
    if (window_.mode() != WindowMode::Offscreen) LogFirstFrame();
    if (options.afterFirstFrame) options.afterFirstFrame();
}

void FrameLoop::LogFirstFrame() {
    const auto now = std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - kProgramStart).count();
    const auto epoch = std::chrono::system_clock::now().time_since_epoch();
    const long long micros = std::chrono::duration_cast<std::chrono::microseconds>(epoch).count();
    char line[128];
    std::snprintf(line, sizeof line, "first frame presented %.1f ms after the start (at %lld.%06lld s)", ms,
                  micros / 1000000, micros % 1000000);
    engine::Log::Info(line);
}

// Offscreen one step a frame; in a window as many as the real time since the last frame holds
// (at least one, so every frame's input is seen; at most kMaxFrameTime's worth).
int FrameLoop::StepsDue() {
    if (window_.mode() == WindowMode::Offscreen) return 1;
    behind_ = std::max(behind_ + static_cast<double>(NextFrameTime()), 0.0);
    const int steps = std::clamp(static_cast<int>(behind_ / kFixedFrameTime), 1, kMaxStepsAFrame);
    behind_ = std::max(behind_ - steps * static_cast<double>(kFixedFrameTime), 0.0);
    return steps;
}

void FrameLoop::Save(const std::filesystem::path& file) {
    if (auto saved = window_.SaveScreenshot(file); !saved) {
        engine::Log::Error(saved.error());
        screenshotFailed_ = true;
    }
}

float FrameLoop::NextFrameTime() {
    const uint64_t now = SDL_GetPerformanceCounter();
    const double seconds = static_cast<double>(now - lastCounter_) / static_cast<double>(SDL_GetPerformanceFrequency());
    lastCounter_ = now;
    return std::clamp(static_cast<float>(seconds), 0.0001f, kMaxFrameTime);
}

// Sleeps most of the way, then yields, so frames land close to the target rate.
void FrameLoop::WaitForNextFrame(int targetFrameRate) {
    if (targetFrameRate <= 0) return;
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const uint64_t due = frameStart_ + static_cast<uint64_t>(frequency / targetFrameRate);
    for (uint64_t now = SDL_GetPerformanceCounter(); now < due; now = SDL_GetPerformanceCounter()) {
        const double left = static_cast<double>(due - now) / frequency;
        SDL_Delay(left > 0.002 ? static_cast<Uint32>((left - 0.001) * 1000) : 0);
    }
}

} // namespace frontend
