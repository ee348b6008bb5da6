/*
 * Fits the portrait canvas into a window and converts points between window points, drawable
 * pixels and canvas units. The constructor works out the pixel density, the scale and the centred
 * viewport once, and the conversions only read them, so a resize needs a new object. Both
 * directions pass through drawable pixels, where the y axis is turned over.
 */
#include "frontend/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace frontend {
using engine::Rect;
using engine::Vec2;

Letterbox::Letterbox(int windowW, int windowH, int drawableW, int drawableH)
    : drawableW_(std::max(drawableW, 1)), drawableH_(std::max(drawableH, 1)) {
    // A minimised window can report zero points; treat it as one pixel per point.
    pixelsPerPointX_ = windowW > 0 ? static_cast<float>(drawableW_) / static_cast<float>(windowW) : 1.f;
    pixelsPerPointY_ = windowH > 0 ? static_cast<float>(drawableH_) / static_cast<float>(windowH) : 1.f;

    scale_ = std::min(static_cast<float>(drawableW_) / kCanvasWidth, static_cast<float>(drawableH_) / kCanvasHeight);
    viewport_.w = std::clamp(static_cast<int>(std::lround(kCanvasWidth * scale_)), 1, drawableW_);
    viewport_.h = std::clamp(static_cast<int>(std::lround(kCanvasHeight * scale_)), 1, drawableH_);
    // With a 1000 x 1000 drawable the scale is 0.78125, the width 562.5 rounds to 563, and the
    // integer division puts 218 pixels of bar on the left and 219 on the right.
    viewport_.x = (drawableW_ - viewport_.w) / 2;
    viewport_.y = (drawableH_ - viewport_.h) / 2;
}

Vec2 Letterbox::CanvasToDrawable(Vec2 c) const {
    return {static_cast<float>(viewport_.x) + c.x * scale_,
            static_cast<float>(viewport_.y) + (kCanvasHeight - c.y) * scale_};
}

Vec2 Letterbox::WindowToCanvas(Vec2 w) const {
    const float px = w.x * pixelsPerPointX_, py = w.y * pixelsPerPointY_;
    // A point on a bar is not clamped: it comes out below 0 or beyond the canvas size.
    return {(px - static_cast<float>(viewport_.x)) / scale_,
            kCanvasHeight - (py - static_cast<float>(viewport_.y)) / scale_};
}

Vec2 Letterbox::CanvasToWindow(Vec2 c) const {
    const Vec2 d = CanvasToDrawable(c);
    return {d.x / pixelsPerPointX_, d.y / pixelsPerPointY_};
}

PixelRect Letterbox::CanvasRectToDrawable(const Rect& r) const {
    const Vec2 topLeft = CanvasToDrawable({r.x, r.yMax()});
    const Vec2 bottomRight = CanvasToDrawable({r.xMax(), r.y});
    const int x0 = static_cast<int>(std::floor(topLeft.x)), y0 = static_cast<int>(std::floor(topLeft.y));
    const int x1 = static_cast<int>(std::ceil(bottomRight.x)), y1 = static_cast<int>(std::ceil(bottomRight.y));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

} // namespace frontend
