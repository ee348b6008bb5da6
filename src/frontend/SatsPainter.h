#pragma once
// The pictures of the sat side of the game: the sat coin with its lightning
// bolt, the lucky wheel's sector, hub and pointer, and a trophy.
#include <vector>

#include "frontend/Painter.h"

namespace frontend {

class SatsPainter {
public:
    static std::vector<PaintedSprite> PaintAll();
    static PaintedSprite PaintSat();
    // One eighth of the wheel, pointing up from the wheel's centre (the sprite's middle).
    static PaintedSprite PaintWheelSector();
    static PaintedSprite PaintWheelHub();
    static PaintedSprite PaintWheelPointer();
    static PaintedSprite PaintTrophy();
};

} // namespace frontend
