// Where the portrait canvas lands in windows of every shape, and how a click in
// the window maps to canvas units and back.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>

#include "frontend/Letterbox.h"

using engine::Vec2;
using frontend::Letterbox;
using frontend::PixelRect;

namespace {

// Checks how the 720 x 1280 canvas is fitted into a window and how points convert between the two.
// Each row of the window table runs through three parameterised tests: the viewport and scale, the
// known points of the viewport, and the round trip. Separate tests cover what the table does not:
// clicks in the bars, a window of size zero and the rounding of rectangles.
struct WindowCase {
    const char* name;
    int windowW, windowH;     // points
    int drawableW, drawableH; // pixels
    PixelRect viewport;
    // Drawable pixels per canvas unit, so a high-DPI window has twice the scale of a plain one:
    // 900 / 720 = 1.25 against 450 / 720 = 0.625.
    float scale;
};

// The tighter side sets the scale. For 1280 x 720 that is the height: 720 / 1280 = 0.5625, the
// width becomes 720 * 0.5625 = 405, and the left bar (1280 - 405) / 2 = 437.5 is cut to 437.
const WindowCase kWindows[] = {
    {"reference size", 720, 1280, 720, 1280, {0, 0, 720, 1280}, 1.f},
    {"default window", 450, 800, 450, 800, {0, 0, 450, 800}, 0.625f},
    {"taller than the canvas: bars above and below", 450, 1000, 450, 1000, {0, 100, 450, 800}, 0.625f},
    {"landscape: bars left and right", 1280, 720, 1280, 720, {437, 0, 405, 720}, 0.5625f},
    {"odd size", 333, 777, 333, 777, {0, 92, 333, 592}, 0.4625f},
    {"high-DPI portrait", 450, 800, 900, 1600, {0, 0, 900, 1600}, 1.25f},
    {"high-DPI landscape", 1280, 720, 2560, 1440, {875, 0, 810, 1440}, 1.125f},
};

class LetterboxTest : public ::testing::TestWithParam<WindowCase> {};

TEST_P(LetterboxTest, CanvasIsScaledToFitAndCentred) {
    const WindowCase& c = GetParam();
    const Letterbox box(c.windowW, c.windowH, c.drawableW, c.drawableH);
    EXPECT_EQ(box.viewport(), c.viewport);
    EXPECT_FLOAT_EQ(box.scale(), c.scale);
}

TEST_P(LetterboxTest, WindowPointsMapToCanvasUnitsWithYUp) {
    const WindowCase& c = GetParam();
    const Letterbox box(c.windowW, c.windowH, c.drawableW, c.drawableH);
    // Taken from the widths alone, so a row must have the same ratio in both directions.
    const float px = static_cast<float>(c.drawableW) / static_cast<float>(c.windowW); // pixels per point
    auto toWindow = [&](float x, float y) { return Vec2{x / px, y / px}; };
    const PixelRect& v = c.viewport;

    // Window y runs down, so the viewport's bottom edge, y + h, is canvas y 0.
    const Vec2 lowerLeft = box.WindowToCanvas(toWindow(static_cast<float>(v.x), static_cast<float>(v.y + v.h)));
    // The viewport starts on a whole pixel, which can shift it by half a pixel; at the smallest
    // scale, 0.4625, that is about 1.1 canvas units.
    EXPECT_NEAR(lowerLeft.x, 0, 1.5f);
    EXPECT_NEAR(lowerLeft.y, 0, 1.5f);
    const Vec2 upperRight = box.WindowToCanvas(toWindow(static_cast<float>(v.x + v.w), static_cast<float>(v.y)));
    EXPECT_NEAR(upperRight.x, 720, 1.5f);
    EXPECT_NEAR(upperRight.y, 1280, 1.5f);
    const Vec2 middle = box.WindowToCanvas({static_cast<float>(c.windowW) / 2, static_cast<float>(c.windowH) / 2});
    EXPECT_NEAR(middle.x, 360, 1.5f);
    EXPECT_NEAR(middle.y, 640, 1.5f);
}

TEST_P(LetterboxTest, CanvasToWindowAndBackIsTheSamePoint) {
    const WindowCase& c = GetParam();
    const Letterbox box(c.windowW, c.windowH, c.drawableW, c.drawableH);
    for (Vec2 p : {Vec2{0, 0}, Vec2{720, 1280}, Vec2{123.5f, 1001.25f}, Vec2{700, 20}}) {
        const Vec2 back = box.WindowToCanvas(box.CanvasToWindow(p));
        EXPECT_NEAR(back.x, p.x, 0.01f) << p.x << "," << p.y;
        EXPECT_NEAR(back.y, p.y, 0.01f) << p.x << "," << p.y;
    }
}

// Test names may hold only letters, digits and underscores, so "odd size" becomes "odd_size". Two
// rows must not end up with the same name.
std::string CaseName(const ::testing::TestParamInfo<WindowCase>& windowCase) {
    std::string name = windowCase.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Windows, LetterboxTest, ::testing::ValuesIn(kWindows), CaseName);

TEST(LetterboxBars, ClicksInTheBarsFallOutsideTheCanvas) {
    const Letterbox landscape(1280, 720, 1280, 720);
    // The canvas covers window x 437 to 842 here. Points outside are not clamped: x = 100 comes
    // out near -600.
    EXPECT_LT(landscape.WindowToCanvas({100, 360}).x, 0);
    EXPECT_GT(landscape.WindowToCanvas({1200, 360}).x, 720);
    const Letterbox tall(450, 1000, 450, 1000);
    EXPECT_GT(tall.WindowToCanvas({225, 20}).y, 1280);
    EXPECT_LT(tall.WindowToCanvas({225, 980}).y, 0);
}

TEST(LetterboxBars, AMinimisedWindowStillGivesFiniteNumbers) {
    // With every size zero, a plain division would give infinity or NaN; the viewport must still
    // be at least one pixel wide.
    const Letterbox box(0, 0, 0, 0);
    const Vec2 p = box.WindowToCanvas({0, 0});
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    EXPECT_GE(box.viewport().w, 1);
}

TEST(LetterboxBars, CanvasRectanglesRoundOutwardsToWholePixels) {
    const Letterbox box(450, 800, 450, 800); // 0.625 pixels per unit
    // Left and top round down, right and bottom round up: 6 to 69 is 63 wide, 756 to 788 is 32
    // high.
    const PixelRect r = box.CanvasRectToDrawable({10, 20, 100, 50});
    // Canvas x 10..110 -> 6.25..68.75 px; canvas y 20..70 -> 756.25..787.5 px from the top.
    EXPECT_EQ(r, (PixelRect{6, 756, 63, 32}));
}

} // namespace
