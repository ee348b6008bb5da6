#pragma once
// Telling the painted block colours apart by hue, for the tests that look at
// pictures: shading darkens or lightens a colour but keeps its hue, so the rim
// and the gloss of a block still read as the block's colour.
#include <algorithm>
#include <cmath>

#include "engine/Math.h"
#include "frontend/Painter.h"

namespace blockhue {

inline float Hue(engine::Color c) {
    const float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b}), d = mx - mn;
    if (d <= 0) return 0;
    float h = mx == c.r ? std::fmod((c.g - c.b) / d, 6.f) : mx == c.g ? (c.b - c.r) / d + 2 : (c.r - c.g) / d + 4;
    h *= 60;
    return h < 0 ? h + 360 : h;
}

inline float HueDistance(float a, float b) {
    const float d = std::fabs(a - b);
    return std::min(d, 360 - d);
}

inline int NearestBlockColour(engine::Color c) {
    using frontend::Painter;
    int best = 0;
    for (int i = 1; i < Painter::kBlockColours; ++i)
        if (HueDistance(Hue(c), Hue(Painter::BlockColour(i))) < HueDistance(Hue(c), Hue(Painter::BlockColour(best))))
            best = i;
    return best;
}

} // namespace blockhue
