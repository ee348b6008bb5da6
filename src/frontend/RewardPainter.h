#pragma once
// The pictures of the ads and the time-based rewards: the video badge of the
// rewarded offers, the daily-reward tiles and the bonus wheel.
#include <vector>

#include "frontend/Painter.h"

namespace frontend {

class RewardPainter {
public:
    static std::vector<PaintedSprite> PaintAll();

    static PaintedSprite PaintVideo();
    static PaintedSprite PaintDayTile(const char* name, engine::Color colour);
    static PaintedSprite PaintWheel();
    static PaintedSprite PaintWheelPointer();
};

} // namespace frontend
