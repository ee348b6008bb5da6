/*
 * Converts world points to canvas units and finds the canvas that holds a UI object, using the
 * main camera's own conversion when there is one.
 */
#include "level/CanvasPoint.h"

#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"

namespace Zephrane::Scripts::GameGUI {

namespace {
constexpr float kDefaultOrthographicSize = 6.4f;
}

engine::Vec2 CanvasPoint::FromWorld(engine::Vec3 world) {
    if (const engine::Camera* camera = engine::Camera::main()) return camera->WorldToScreenPoint(world);
    // The world origin lies at the middle of the screen, so at 100 units per world unit the point
    // (1, 0) lands on (460, 640).
    const float ppu = UnitsPerWorldUnit();
    return {world.x * ppu + engine::Camera::kScreenWidth / 2, world.y * ppu + engine::Camera::kScreenHeight / 2};
}

float CanvasPoint::UnitsPerWorldUnit() {
    if (const engine::Camera* camera = engine::Camera::main()) return camera->PixelsPerUnit();
    // The orthographic size is half the visible height: 1280 / (2 * 6.4) gives 100.
    return engine::Camera::kScreenHeight / (2 * kDefaultOrthographicSize);
}

engine::Vec2 CanvasPoint::CentreOf(const engine::RectTransform& rect) { return rect.WorldRect().Center(); }

engine::GameObject* CanvasPoint::RootCanvas(engine::GameObject& object) {
    engine::GameObject* found = nullptr;
    // The walk goes on to the top, so an outer canvas replaces a nested one found earlier.
    for (engine::Transform* t = &object.transform(); t; t = t->parent())
        if (t->gameObject().GetComponent<engine::Canvas>()) found = &t->gameObject();
    return found;
}

} // namespace Zephrane::Scripts::GameGUI
