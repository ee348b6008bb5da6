#pragma once
// Where things are on the 720 x 1280 canvas. The level screen's flying pictures
// (pieces going to their target, stars going to the bar) leave the board and
// land on the HUD, so they are drawn as UI and need world points in canvas units.
#include "engine/Math.h"

namespace engine {
class GameObject;
class RectTransform;
} // namespace engine

namespace Zephrane::Scripts::GameGUI {

class CanvasPoint {
public:
    // A world point as the main camera shows it; without a camera, as a camera at
    // the origin with the default size would.
    static engine::Vec2 FromWorld(engine::Vec3 world);
    // Canvas units per world unit, the same way.
    static float UnitsPerWorldUnit();
    // The middle of a UI rectangle.
    static engine::Vec2 CentreOf(const engine::RectTransform& rect);
    // The outermost canvas above (or on) the object; null when it is not UI.
    static engine::GameObject* RootCanvas(engine::GameObject& object);
};

} // namespace Zephrane::Scripts::GameGUI
