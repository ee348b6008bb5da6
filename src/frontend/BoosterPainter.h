#pragma once
// The booster pictures: the icons on the booster buttons and in the shop, the
// hammer, torpedo and pot that fly over the board, and the button's lock,
// count badge and selection ring.
#include <vector>

#include "frontend/Painter.h"

namespace frontend {

class BoosterPainter {
public:
    static std::vector<PaintedSprite> PaintAll();

    // k scales the mallet (1: its full length of about 140 pixels).
    static PaintedSprite PaintHammer(const char* name, int width, int height, engine::Vec2 at, float degrees, float k);
    static PaintedSprite PaintTorpedo(const char* name, int width, int height, float degrees);
    static PaintedSprite PaintPot(const char* name);
    static PaintedSprite PaintShuffle();
    static PaintedSprite PaintLock();
    static PaintedSprite PaintBadge();
    static PaintedSprite PaintSelectionRing();
    static PaintedSprite PaintFinger();
};

} // namespace frontend
