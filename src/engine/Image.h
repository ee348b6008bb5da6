#pragma once
// A sprite (or a plain rectangle of its colour) stretched over its rectangle.
// Sliced draws the sprite's nine-slice borders unstretched; Filled shows only
// fillAmount of it, for progress bars and round timers.
#include <string>

#include "engine/Graphic.h"

namespace engine {

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    std::string sprite;       // a name from the sprite catalog; empty: a plain rectangle
    Type type = Type::Simple; // "imageType" in content: "type" names the component there
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1; // 0..1
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    // Sizes the rectangle to the sprite's pixels (one pixel per canvas unit).
    void SetNativeSize();
    void SetFillAmount(float amount) { fillAmount = Mathf::Clamp01(amount); }
};

} // namespace engine
