#pragma once
// Something the front end draws on a canvas (Image, Text), in the rectangle of
// its RectTransform, tinted by color and faded by the canvas groups above it.
// With raycastTarget the pointer can hit it.
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class RectTransform;

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // Whether a canvas point lies on the graphic (its rectangle, scales included).
    bool ContainsCanvasPoint(Vec2 canvasPoint) const;
};

} // namespace engine
