#pragma once
// Drives a world without a window, for tests and the headless tools: a fixed
// frame time, taps by canvas point, world point or object name, typing, and the
// log of everything the game wrote.
#include <functional>
#include <string>
#include <string_view>

#include "engine/Log.h"
#include "engine/World.h"

namespace engine {

class Harness {
public:
    static constexpr float kFrameTime = 1.0f / 60.0f;

    explicit Harness(WorldOptions options = {}, float frameTime = kFrameTime);

    World& world() { return world_; }
    LogCapture& log() { return log_; }

    // Loads a scene at once (not at the end of a frame) and reports what was wrong with it.
    Result<bool> LoadScene(const std::string& name);

    void Frame();
    void Frames(int count);
    // Steps frames until this much game time has passed.
    void RunFor(float seconds);
    // Steps frames until the condition holds; false if it did not within maxSeconds of real frames.
    bool RunUntil(const std::function<bool()>& condition, float maxSeconds);

    // A press and a release at one point, a frame each, then one more frame.
    void TapCanvas(Vec2 canvasPoint);
    void TapWorld(Vec3 worldPoint);
    // Taps the middle of an active object's UI rectangle, contact area or sprite.
    bool TapObject(std::string_view nameOrPath);
    void Drag(Vec2 from, Vec2 to, int steps = 8);
    void TypeText(std::string utf8);
    void PressKey(Key key);

    // Where a tap on this object would land, in canvas units.
    static std::optional<Vec2> CanvasPointOf(const GameObject& object);

    // Runs before every frame: the app polls its HTTP client here.
    std::function<void()> beforeFrame;

private:
    World world_;
    LogCapture log_;
    float frameTime_;
};

} // namespace engine
