#pragma once
// Where the 720 x 1280 portrait canvas sits in the window: scaled as large as it
// fits, centred, with bars on the other axis. Three coordinate spaces meet here:
//   - window points: what SDL reports for the mouse (origin top left, y down);
//   - drawable pixels: what the renderer draws into (larger than the window
//     points on a high-DPI screen);
//   - canvas units: the game's screen (origin lower left, y up).
// SDL-free, so the maths can be tested on its own.
#include "engine/Math.h"

namespace frontend {

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0; // drawable pixels, origin top left
    bool operator==(const PixelRect&) const = default;
};

class Letterbox {
public:
    static constexpr float kCanvasWidth = 720;
    static constexpr float kCanvasHeight = 1280;

    Letterbox() : Letterbox(720, 1280, 720, 1280) {}
    // windowW/H in window points, drawableW/H in pixels.
    Letterbox(int windowW, int windowH, int drawableW, int drawableH);

    // The canvas's place in the drawable, in whole pixels.
    const PixelRect& viewport() const { return viewport_; }
    // Drawable pixels per canvas unit.
    float scale() const { return scale_; }
    int drawableWidth() const { return drawableW_; }
    int drawableHeight() const { return drawableH_; }

    engine::Vec2 WindowToCanvas(engine::Vec2 windowPoint) const;
    engine::Vec2 CanvasToWindow(engine::Vec2 canvasPoint) const;
    // Canvas point to drawable pixels (origin top left, y down).
    engine::Vec2 CanvasToDrawable(engine::Vec2 canvasPoint) const;
    // A canvas rectangle in drawable pixels, rounded outwards.
    PixelRect CanvasRectToDrawable(const engine::Rect& canvasRect) const;

private:
    int drawableW_, drawableH_;
    float pixelsPerPointX_, pixelsPerPointY_;
    PixelRect viewport_;
    float scale_ = 1;
};

} // namespace frontend
