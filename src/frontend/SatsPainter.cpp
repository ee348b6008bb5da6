/*
 * Draws a coin, the parts of a prize wheel and a trophy, each painted from back to front on a
 * square transparent image. The helpers supply what the pictures share: Blank sets up the image
 * and its info, Solid and Vertical give the colours, and Bolt is the same symbol on both coin and
 * hub. Later strokes cover earlier ones, so the order of the Draw calls matters.
 */
#include "frontend/SatsPainter.h"

#include <algorithm>

#include "frontend/Sdf.h"

namespace frontend {

using engine::Color;
using engine::Vec2;
using namespace sdf;

namespace {

PaintedSprite Blank(std::string name, int size, float pixelsPerUnit) {
    PaintedSprite s{std::move(name), PixelImage(size, size), {}};
    s.info.width = size;
    s.info.height = size;
    s.info.pixelsPerUnit = pixelsPerUnit;
    return s;
}

auto Solid(Color c) {
    return [c](Vec2) { return c; };
}

auto Vertical(Color top, Color bottom, float yTop, float yBottom) {
    return [=](Vec2 p) { return Color::Lerp(top, bottom, engine::Mathf::Clamp01((yTop - p.y) / (yTop - yBottom))); };
}

// The corners are listed in order round the outline. They are built once and handed out by
// reference, as Draw asks for them again at every pixel.
const std::vector<Vec2>& Bolt() {
    static const std::vector<Vec2> bolt{{6, 34}, {-18, -4}, {-2, -4}, {-8, -34}, {18, 6}, {2, 6}};
    return bolt;
}

// Inside the circle of radius r and between the two edges 22.5 degrees either side of straight up.
float Wedge(Vec2 p, float r) {
    // These are the outward directions of the two straight edges, so a point's dot product with
    // each is negative on the inner side. For (0, 100) and r = 250 both give about -38 and the
    // circle -150; the largest, -38, means inside.
    const Vec2 left = Rotate({-1, 0}, 22.5f), right = Rotate({1, 0}, -22.5f);
    return std::max({Circle(p, {}, r), p.x * left.x + p.y * left.y, p.x * right.x + p.y * right.y});
}

} // namespace

PaintedSprite SatsPainter::PaintSat() {
    PaintedSprite s = Blank("sat", 96, 100);
    const Color orange = Color::FromBytes(247, 147, 26);
    s.image.Draw([](Vec2 p) { return Circle(p, {0, -2}, 44); }, Solid({0, 0, 0, 0.3f}), 4);
    s.image.Draw([](Vec2 p) { return Circle(p, {}, 44); }, Solid(Color::FromBytes(150, 78, 6)));
    s.image.Draw([](Vec2 p) { return Circle(p, {}, 40); }, Vertical(Color::FromBytes(255, 190, 90), orange, 40, -40));
    // Subtracting 1 thickens the bolt by a pixel all round.
    s.image.Draw([](Vec2 p) { return Polygon(p, Bolt()) - 1; }, Solid(Color::White()));
    return s;
}

// The sector's tip is at the image's centre, so turning the picture about that point swings the
// sector round the wheel.
PaintedSprite SatsPainter::PaintWheelSector() {
    PaintedSprite s = Blank("wheel_sector", 512, 100);
    s.image.Draw([](Vec2 p) { return Wedge(p, 250); }, Solid(Color::White()));
    s.image.Draw([](Vec2 p) { return Stroke(Wedge(p, 250), 2.5f); }, Solid({1, 1, 1, 0.9f}));
    // This strokes the whole circle, not just the sector's arc.
    s.image.Draw([](Vec2 p) { return Stroke(Circle(p, {}, 250), 4); }, Solid(Color::FromBytes(255, 226, 122)));
    return s;
}

PaintedSprite SatsPainter::PaintWheelHub() {
    PaintedSprite s = Blank("wheel_hub", 128, 100);
    s.image.Draw([](Vec2 p) { return Circle(p, {}, 60); }, Solid(Color::FromBytes(120, 60, 10)));
    // Radius 54 over 60 leaves a dark rim 6 pixels wide.
    s.image.Draw([](Vec2 p) { return Circle(p, {}, 54); },
                 Vertical(Color::FromBytes(255, 230, 140), Color::FromBytes(230, 150, 30), 54, -54));
    s.image.Draw([](Vec2 p) { return Polygon(p, Bolt()) - 1; }, Solid(Color::White()));
    return s;
}

PaintedSprite SatsPainter::PaintWheelPointer() {
    PaintedSprite s = Blank("wheel_pointer", 96, 100);
    static const std::vector<Vec2> arrow{{-30, 40}, {30, 40}, {0, -42}};
    s.image.Draw([](Vec2 p) { return Polygon(p, arrow) - 2; }, Solid(Color::FromBytes(120, 20, 30)));
    // The fill is shrunk by 2 where the dark shape was grown by 2, which leaves a 4-pixel border.
    s.image.Draw([](Vec2 p) { return Polygon(p, arrow) + 2; },
                 Vertical(Color::FromBytes(255, 120, 120), Color::FromBytes(210, 30, 50), 40, -40));
    return s;
}

PaintedSprite SatsPainter::PaintTrophy() {
    PaintedSprite s = Blank("trophy", 96, 100);
    const Color gold = Color::FromBytes(255, 200, 50);
    // The smallest distance joins the overlapping parts into one shape, so the outline runs round
    // the whole and no seams show inside.
    auto cup = [](Vec2 p) {
        return std::min({RoundedBox(p, {0, 14}, {26, 24}, 10), RoundedBox(p, {0, -20}, {6, 12}, 2),
                         RoundedBox(p, {0, -36}, {22, 6}, 3), Stroke(Circle(p, {-28, 18}, 12), 4),
                         Stroke(Circle(p, {28, 18}, 12), 4)});
    };
    s.image.Draw([&](Vec2 p) { return cup(p) - 2; }, Solid(Color::FromBytes(140, 90, 10)));
    // The gradient ends at -42, the lower edge of the base (-36 - 6), so pure gold is reached only
    // there.
    s.image.Draw(cup, Vertical(Color::FromBytes(255, 240, 160), gold, 40, -42));
    return s;
}

std::vector<PaintedSprite> SatsPainter::PaintAll() {
    std::vector<PaintedSprite> all;
    all.push_back(PaintSat());
    all.push_back(PaintWheelSector());
    all.push_back(PaintWheelHub());
    all.push_back(PaintWheelPointer());
    all.push_back(PaintTrophy());
    return all;
}

} // namespace frontend
