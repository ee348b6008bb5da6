/*
 * Plays a user's part by queueing input on the world and stepping frames so that it is handled.
 * Taps by object or world point are first turned into a canvas point, then go through TapCanvas.
 * Everything that advances time ends in Frame.
 */
#include "engine/Harness.h"

#include "engine/Camera.h"
#include "engine/Collider2D.h"
#include "engine/EventSystem.h"
#include "engine/RectTransform.h"
#include "engine/SpriteRenderer.h"

namespace engine {

Harness::Harness(WorldOptions options, float frameTime) : world_(std::move(options)), frameTime_(frameTime) {
    world_.System<EventSystem>();
}

Result<bool> Harness::LoadScene(const std::string& name) { return world_.LoadSceneNow(name); }

void Harness::Frame() {
    if (beforeFrame) beforeFrame();
    world_.Step(frameTime_);
}

void Harness::Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
}

void Harness::RunFor(float seconds) {
    // The end is measured on the world's own clock, so a slower time scale takes more frames.
    const float end = world_.time().time + seconds;
    // Bounded, so a frozen time scale cannot hang a test.
    for (int guard = 0; world_.time().time < end && guard < 1000000; ++guard) Frame();
}

bool Harness::RunUntil(const std::function<bool()>& condition, float maxSeconds) {
    // Counts frames, not game time: 0.5 seconds at 0.25 a frame allows 2 + 1 = 3 frames.
    const int maxFrames = static_cast<int>(maxSeconds / frameTime_) + 1;
    for (int i = 0; i < maxFrames; ++i) {
        if (condition()) return true;
        Frame();
    }
    // One last check, so a condition met by the final frame still counts.
    return condition();
}

void Harness::TapCanvas(Vec2 p) {
    world_.input().QueuePointer({PointerPhase::Down, p, 0});
    // The press gets a frame of its own, so it is handled before the release is queued.
    Frame();
    world_.input().QueuePointer({PointerPhase::Up, p, 0});
    Frame();
    Frame();
}

void Harness::TapWorld(Vec3 worldPoint) {
    Camera* camera = Camera::main();
    // With no main camera the tap is silently dropped.
    if (!camera) return;
    TapCanvas(camera->WorldToScreenPoint(worldPoint));
}

std::optional<Vec2> Harness::CanvasPointOf(const GameObject& object) {
    // A UI rectangle is already in canvas units and needs no camera. The other cases project a
    // world point: contact area first, then sprite, then the bare position.
    if (auto* rect = object.GetComponent<RectTransform>()) return rect->WorldRect().Center();
    Camera* camera = Camera::main();
    if (!camera) return std::nullopt;
    if (auto* area = object.GetComponent<Collider2D>())
        return camera->WorldToScreenPoint(Vec3(area->WorldShape().center));
    if (auto* sprite = object.GetComponent<SpriteRenderer>())
        return camera->WorldToScreenPoint(Vec3(sprite->WorldBounds().Center()));
    return camera->WorldToScreenPoint(object.transform().position());
}

bool Harness::TapObject(std::string_view nameOrPath) {
    GameObject* object = world_.Find(nameOrPath);
    if (!object) return false;
    auto point = CanvasPointOf(*object);
    if (!point) return false;
    TapCanvas(*point);
    return true;
}

void Harness::Drag(Vec2 from, Vec2 to, int steps) {
    world_.input().QueuePointer({PointerPhase::Down, from, 0});
    Frame();
    for (int i = 1; i <= steps; ++i) {
        // t ends at exactly 1, so the last move lands on the target: 4 steps from x 0 to 100 visit
        // 25, 50, 75 and 100. With no steps, the release alone is at the target.
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        world_.input().QueuePointer({PointerPhase::Move, from + (to - from) * t, 0});
        Frame();
    }
    world_.input().QueuePointer({PointerPhase::Up, to, 0});
    Frame();
}

void Harness::TypeText(std::string utf8) {
    world_.input().QueueText(std::move(utf8));
    Frame();
}

void Harness::PressKey(Key key) {
    world_.input().QueueKey(key);
    Frame();
}

} // namespace engine
