#pragma once
// A sprite in the world, drawn by sorting layer, then order, through the camera.
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class SpriteRenderer : public Component {
public:
    std::string sprite; // a name from the sprite catalog; empty draws nothing
    Color color = Color::White();
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    bool flipX = false;
    bool flipY = false;
    // Shown only inside the scene's SpriteMask (when there is one).
    bool visibleInsideMask = false;
    // World size override; zero means the sprite's own size.
    Vec2 size;

    // Size in world units before the transform's scale.
    Vec2 LocalSize() const;
    // World-space box around the drawn sprite (ignores rotation).
    Rect WorldBounds() const;
};

} // namespace engine
