#pragma once
// Clips everything below it to its own rectangle: the front end draws only the
// parts inside, and the pointer cannot hit what lies outside (a scroll list's rows
// that have scrolled out of view).
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class RectMask2D : public Component {
public:
    // The clipping rectangle in canvas units.
    Rect ClipRect() const;
    // Whether a canvas point lies inside (is not clipped away).
    bool Clips(Vec2 canvasPoint) const { return ClipRect().Contains(canvasPoint); }
};

} // namespace engine
