#pragma once
// The pictures of the account screens: the bell of the alerts switch, ringing
// when alerts are on and crossed out when they are off.
#include <vector>

#include "frontend/Painter.h"

namespace frontend {

class AccountPainter {
public:
    static std::vector<PaintedSprite> PaintAll();
    static PaintedSprite PaintBell(bool on);
};

} // namespace frontend
