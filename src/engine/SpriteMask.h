#pragma once
// The area, in world units, outside which the sprites marked visibleInsideMask
// are not drawn: the board hides its new blocks until they fall in past its top.
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class SpriteMask : public Component {
public:
    // The visible area, in world units; sprites are drawn only where they overlap it.
    Rect area{-1e4f, -1e4f, 2e4f, 2e4f};

    // The area open on the left, right and bottom, closed at the given top.
    void ShowBelow(float top) { area = Rect{-1e4f, -1e4f, 2e4f, top + 1e4f}; }
};

} // namespace engine
