/*
 * Turns pointer state into camera movement once per frame. Update has three phases: a press
 * decides whether a drag may start, holding moves the camera and measures its speed, and release
 * spends that speed as a glide. MoveBy ignores the bounds, so each Update ends in SetPosition,
 * which pulls the camera back inside them.
 */
#include "screens/MapCamera.h"

#include "engine/Camera.h"
#include "engine/ComponentRegistry.h"
#include "engine/EventSystem.h"
#include "engine/World.h"

namespace Zephrane::MapScripts {

using engine::Vec2;

namespace {
// Below this speed a glide is over.
constexpr float kRestingSpeed = 0.01f;
} // namespace

engine::Camera* MapCamera::ViewCamera() const {
    if (auto* own = GetComponent<engine::Camera>()) return own;
    return engine::Camera::main();
}

bool MapCamera::PointerOverOverlay() const {
    auto* events = world().FindSystem<engine::EventSystem>();
    return events && events->IsPointerOverGameObject();
}

void MapCamera::Update() {
    const engine::Input& input = world().input();
    const float dt = world().time().deltaTime;
    const bool pressed = input.pointerPressed;
    auto* camera = ViewCamera();
    if (pressed && !wasPressed_) {
        // Decided once per press: a finger that later slides off an overlay still does not scroll.
        // Zeroing the speed below lets a touch stop a glide.
        dragging_ = !PointerOverOverlay();
        lastPointer_ = input.pointerPosition;
        velocity_ = {};
    } else if (pressed && dragging_ && camera) {
        // The map follows the finger: the camera moves the other way.
        const Vec2 step = (lastPointer_ - input.pointerPosition) / camera->PixelsPerUnit();
        lastPointer_ = input.pointerPosition;
        MoveBy(step);
        // A finger held still gives a zero step, so letting go then causes no glide.
        velocity_ = dt > 0 ? step / dt : Vec2{};
    } else if (!pressed) {
        dragging_ = false;
        if (velocity_.Length() > kRestingSpeed) {
            MoveBy(velocity_ / 30.f);
            velocity_ -= velocity_ * (dt * 10.f);
        } else {
            velocity_ = {};
        }
    }
    wasPressed_ = pressed;
    SetPosition(transform().position().xy());
}

void MapCamera::MoveBy(Vec2 worldDelta) { transform().SetPosition(transform().position() + engine::Vec3(worldDelta)); }

Vec2 MapCamera::ClampedPosition(Vec2 wanted) const {
    const auto* camera = ViewCamera();
    const float halfHeight = camera ? camera->orthographicSize : 0;
    const float halfWidth = camera ? halfHeight * camera->aspect() : 0;
    auto clampAxis = [](float value, float low, float high, float half) {
        // This also keeps std::clamp valid, which needs its lower limit not above the upper. For
        // bounds 0 to 20 and half 6 the centre stays in 6 to 14; for bounds 0 to 10 it is 5.
        if (high - low <= 2 * half) return (low + high) / 2;
        return std::clamp(value, low + half, high - half);
    };
    return {clampAxis(wanted.x, Bounds.x, Bounds.xMax(), halfWidth),
            clampAxis(wanted.y, Bounds.y, Bounds.yMax(), halfHeight)};
}

void MapCamera::SetPosition(Vec2 position) {
    const Vec2 clamped = ClampedPosition(position);
    const engine::Vec3 now = transform().position();
    transform().SetPosition({clamped.x, clamped.y, now.z});
}

BW_REGISTER_COMPONENT(MapCamera, "MapCamera") { r.Field("Bounds", &MapCamera::Bounds); }

} // namespace Zephrane::MapScripts
