#pragma once
// Scrolls the map: a one-finger (or mouse) drag moves the camera by the world
// distance the finger moved, a release lets it glide on and slow down, and the
// view never leaves Bounds. Drags that begin over an overlay (the header, a
// popup) belong to that overlay and do not scroll.
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class Camera;
}

namespace Zephrane::MapScripts {

class MapCamera : public engine::Component {
public:
    // The map's world rectangle (x, y of the lower-left corner, width, height).
    engine::Rect Bounds{-3.6f, -6.4f, 7.2f, 12.8f};

    void Update() override;

    // Puts the camera's centre at a world point, kept inside the bounds.
    void SetPosition(engine::Vec2 position);
    // The centre the camera may have for a wanted centre: the whole view inside
    // Bounds; along an axis where the view is larger than Bounds, the middle.
    engine::Vec2 ClampedPosition(engine::Vec2 wanted) const;
    engine::Vec2 velocity() const { return velocity_; }

private:
    engine::Camera* ViewCamera() const;
    bool PointerOverOverlay() const;
    void MoveBy(engine::Vec2 worldDelta);

    bool wasPressed_ = false;
    bool dragging_ = false;
    engine::Vec2 lastPointer_;
    engine::Vec2 velocity_; // world units per second of the last drag step
};

} // namespace Zephrane::MapScripts
