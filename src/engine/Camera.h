#pragma once
// The orthographic camera. The screen is the 720 x 1280 portrait reference
// canvas (origin lower left, y up), whatever the window's size: the front end
// letterboxes it.
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Camera : public Component {
public:
    static constexpr float kScreenWidth = 720;
    static constexpr float kScreenHeight = 1280;

    float orthographicSize = 6.4f; // half the visible height, in world units
    Color backgroundColor = Color::FromBytes(38, 32, 58);
    int depth = 0;

    // The camera tagged "MainCamera", else the first camera found.
    static Camera* main();

    float aspect() const { return kScreenWidth / kScreenHeight; }
    Vec2 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec2 screen) const;
    // Canvas units per world unit.
    float PixelsPerUnit() const { return kScreenHeight / (2 * orthographicSize); }
};

} // namespace engine
