#pragma once
// Frames the finished board: starts beside it, zooms until the board fills the
// on-screen area it is meant to fill, slides onto it, then opens play.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class RectTransform;
class Camera;
} // namespace engine

namespace Zephrane::Scripts::LevelHandle {

class Field;

class CameraHandler : public engine::Component {
public:
    Field* field = nullptr;
    engine::Ref<engine::RectTransform> rect; // where on screen the board must sit
    engine::Vec3 savepos;
    bool shake = false;
    float slideSeconds = 3;

    void Start() override;
    void Shake();
    void BeginGame();
    // The area in world units: lower-left corner and size, at the camera's current zoom.
    engine::Rect GetWorldRect(const engine::RectTransform& rectTransform, engine::Vec2 scale) const;

private:
    engine::Routine Fit();
    engine::Rect TargetArea() const;
};

} // namespace Zephrane::Scripts::LevelHandle
