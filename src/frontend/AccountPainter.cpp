/*
 * Paints the alerts bell in its two states, each on its own 96 by 96 image, from signed distance
 * shapes: a value below zero is inside, min joins shapes and subtracting a number grows them.
 * Layers go down back to front.
 */
#include "frontend/AccountPainter.h"

#include <algorithm>

#include "frontend/Sdf.h"

namespace frontend {

using engine::Color;
using engine::Vec2;
using namespace sdf;

namespace {

auto Solid(Color c) {
    return [c](Vec2) { return c; };
}

// Dome, flared rim and clapper of a bell centred on the sprite's middle.
float Bell(Vec2 p) {
    const float dome = std::min(Circle(p, {0, 10}, 22), RoundedBox(p, {0, -4}, {22, 16}, 2));
    const float rim = RoundedBox(p, {0, -22}, {32, 5}, 4);
    return std::min({dome, rim, Circle(p, {0, -32}, 7), Circle(p, {0, 36}, 5)});
}

} // namespace

PaintedSprite AccountPainter::PaintBell(bool on) {
    PaintedSprite s{on ? "bell_on" : "bell_off", PixelImage(96, 96), {}};
    s.info.width = 96;
    s.info.height = 96;
    s.info.pixelsPerUnit = 100;
    const Color body = on ? Color::FromBytes(255, 196, 60) : Color::FromBytes(168, 162, 196);
    const Color edge = on ? Color::FromBytes(150, 96, 10) : Color::FromBytes(90, 84, 120);
    // The bell grown by 2 goes down first in the darker colour, so the body painted over it leaves
    // an even edge.
    s.image.Draw([](Vec2 p) { return Bell(p) - 2; }, Solid(edge));
    s.image.Draw(Bell, Solid(body));
    if (on) {
        // Two short waves either side: the bell rings.
        for (float side : {-1.f, 1.f})
            s.image.Draw(
                [side](Vec2 p) {
                    // Adds nothing where side * x is 30 or more. With side 1, x = 20 adds 10,
                    // which pushes the ring outside and leaves an arc.
                    return Stroke(Circle(p, {0, 4}, 40), 2.5f) + std::max(0.f, 30 - side * p.x);
                },
                Solid(edge));
    } else {
        s.image.Draw([](Vec2 p) { return Segment(p, {-34, -34}, {34, 34}, 5); }, Solid(Color::FromBytes(224, 103, 90)));
    }
    return s;
}

std::vector<PaintedSprite> AccountPainter::PaintAll() { return {PaintBell(true), PaintBell(false)}; }

} // namespace frontend
