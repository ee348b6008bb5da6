/*
 * Picks the main camera and converts between world units and the reference canvas, whose centre is
 * the camera's position.
 */
#include "engine/Camera.h"

#include "engine/ComponentRegistry.h"
#include "engine/World.h"

namespace engine {

Camera* Camera::main() {
    World* world = World::CurrentOrNull();
    if (!world) return nullptr;
    // A tagged object without a Camera is passed over.
    for (auto* object : world->FindGameObjectsWithTag("MainCamera"))
        if (auto* camera = object->GetComponent<Camera>()) return camera;
    return world->FindObjectOfType<Camera>();
}

Vec2 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec3 eye = transform().position();
    // With the default size 6.4 this is 1280 / 12.8 = 100, so a point one unit right of the camera
    // lands at x = 460.
    const float ppu = PixelsPerUnit();
    return {(world.x - eye.x) * ppu + kScreenWidth / 2, (world.y - eye.y) * ppu + kScreenHeight / 2};
}

Vec3 Camera::ScreenToWorldPoint(Vec2 screen) const {
    const Vec3 eye = transform().position();
    const float ppu = PixelsPerUnit();
    return {(screen.x - kScreenWidth / 2) / ppu + eye.x, (screen.y - kScreenHeight / 2) / ppu + eye.y, 0};
}

BW_REGISTER_COMPONENT(Camera, "Camera") {
    r.Field("orthographicSize", &Camera::orthographicSize);
    r.Field("backgroundColor", &Camera::backgroundColor);
    r.Field("depth", &Camera::depth);
}

} // namespace engine
