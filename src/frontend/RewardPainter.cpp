/*
 * Each picture is built up from back to front on a transparent image, typically a dark outline
 * shape, a smaller coloured one inside it and light details on top. Shapes are distance functions
 * and colours are functions of the point, both handed to PixelImage::Draw. Coordinates are pixels
 * from the image's centre with y up. PaintAll gathers the finished sprites in a fixed order.
 */
#include "frontend/RewardPainter.h"

#include <algorithm>
#include <cmath>

#include "frontend/Sdf.h"

namespace frontend {
namespace {

using engine::Color;
using engine::Vec2;
using namespace sdf;

// A height of 0 means square. The info repeats the image's size, so the two must change together.
PaintedSprite Blank(std::string name, int width, int height = 0) {
    if (height == 0) height = width;
    PaintedSprite s{std::move(name), PixelImage(width, height), {}};
    s.info.width = width;
    s.info.height = height;
    s.info.pixelsPerUnit = 100;
    return s;
}

Color Mix(Color a, Color b, float t) { return Color::Lerp(a, b, t); }

// The colour is held beyond both ends. With yTop 71 and yBottom -71, a point at y = 0 gets t = 71
// / 142 = 0.5. The two heights must differ, or the division fails.
auto Gradient(Color top, Color bottom, float yTop, float yBottom) {
    return [=](Vec2 p) { return Color::Lerp(top, bottom, engine::Mathf::Clamp01((yTop - p.y) / (yTop - yBottom))); };
}

const Color kInk = Color::FromBytes(36, 30, 56);

auto Solid(Color c) {
    return [c](Vec2) { return c; };
}

// Measures to the lines through the edges, not to the corners, so subtracting a number from the
// result pushes every side out while the corners stay pointed. The three corners must be distinct,
// since each edge is divided by its length. For the play sign's triangle the centre gives about
// 11.2, 11.2 and 12, so the second max wins with -11.2: inside.
float Triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    auto edge = [&](Vec2 from, Vec2 to) {
        const Vec2 d = to - from;
        const float length = d.Length();
        return ((p.x - from.x) * d.y - (p.y - from.y) * d.x) / length;
    };
    const float ab = edge(a, b), bc = edge(b, c), ca = edge(c, a);
    // Either winding: inside is where the three edges agree.
    return std::min(std::max({ab, bc, ca}), std::max({-ab, -bc, -ca}));
}

} // namespace

// A white play sign in a dark disc: "watch a video" on the offers' buttons.
PaintedSprite RewardPainter::PaintVideo() {
    PaintedSprite s = Blank("video", 96);
    PixelImage& img = s.image;
    const Color ink = Color::FromBytes(36, 30, 56);
    // The shadow's softness of 4 spreads it 2 pixels past its radius, down to -47, which still
    // fits the image's half height of 48.
    img.Draw([](Vec2 p) { return Circle(p, {0, -3}, 42); }, Solid({0, 0, 0, 0.3f}), 4);
    img.Draw([](Vec2 p) { return Circle(p, {}, 42); }, Solid(ink));
    img.Draw([](Vec2 p) { return Circle(p, {}, 36); }, Solid(Color::FromBytes(92, 76, 150)));
    img.Draw([](Vec2 p) { return Triangle(p, {-12, 20}, {22, 0}, {-12, -20}) - 3; }, Solid(Color::White()));
    return s;
}

// A calendar tile: a rounded card in the day's colour, lit from above.
PaintedSprite RewardPainter::PaintDayTile(const char* name, Color colour) {
    PaintedSprite s = Blank(name, 128, 160);
    PixelImage& img = s.image;
    img.Draw([](Vec2 p) { return RoundedBox(p, {0, -4}, {60, 74}, 20); }, Solid({0, 0, 0, 0.3f}), 4);
    img.Draw([](Vec2 p) { return RoundedBox(p, {}, {60, 76}, 20); }, Solid(kInk));
    // The face is 5 smaller than the ink card on every side, which leaves the ink showing as a
    // border.
    img.Draw(
        [](Vec2 p) {
            return RoundedBox(p, {}, {55, 71}, 16);
        },
        Gradient(Mix(colour, Color::White(), 0.3f), Mix(colour, Color{0, 0, 0, 1}, 0.15f), 71, -71));
    img.Draw([](Vec2 p) { return RoundedBox(p, {0, 50}, {44, 10}, 9); }, Solid(Color::White().WithAlpha(0.25f)));
    return s;
}

// Eight wedges in the block colours, a rim with pegs and a hub.
PaintedSprite RewardPainter::PaintWheel() {
    PaintedSprite s = Blank("bonus_wheel", 512);
    PixelImage& img = s.image;
    // Index 0 faces right and the rest follow counterclockwise. Being static, the table can be
    // read by the wedge lambda without a capture.
    static const Color wedges[] = {Color{0.91f, 0.27f, 0.27f}, Color{1.00f, 0.80f, 0.16f}, Color{0.30f, 0.76f, 0.33f},
                                   Color{0.20f, 0.52f, 0.96f}, Color{0.62f, 0.36f, 0.90f}, Color{1.00f, 0.54f, 0.16f},
                                   Color{0.30f, 0.76f, 0.33f}, Color{0.20f, 0.52f, 0.96f}};
    img.Draw([](Vec2 p) { return Circle(p, {0, -6}, 250); }, Solid({0, 0, 0, 0.35f}), 6);
    img.Draw([](Vec2 p) { return Circle(p, {}, 250); }, Solid(kInk));
    img.Draw([](Vec2 p) { return Circle(p, {}, 232); },
             [](Vec2 p) {
                 // Wedges centred on the segments, which sit every 45 degrees from the right.
                 float a = std::atan2(p.y, p.x) * 180.0f / 3.14159265f + 22.5f;
                 // atan2 gives -180 to 180, so the shifted angle can be negative. A point at -30
                 // degrees becomes -7.5, then 352.5, and lands in wedge 7.
                 if (a < 0) a += 360;
                 // The remainder covers an angle that rounds up to exactly 360, which would
                 // otherwise index past the table.
                 const Color c = wedges[static_cast<int>(a / 45.0f) % 8];
                 return Color::Lerp(Mix(c, Color::White(), 0.25f), c, engine::Mathf::Clamp01(p.Length() / 232));
             });
    for (int i = 0; i < 8; ++i) {
        // Half a wedge is added so that pegs and spokes fall on the borders between wedges: 22.5
        // degrees, 67.5 and so on.
        const float a = (i * 45.0f + 22.5f) * 3.14159265f / 180.0f;
        // 241 is midway between the coloured disc's 232 and the rim's 250, so a peg of radius 8
        // stays within the ink ring.
        const Vec2 rim{std::cos(a) * 241, std::sin(a) * 241};
        img.Draw([rim](Vec2 p) { return Circle(p, rim, 8); }, Solid(Color::White()));
        img.Draw(
            [a](Vec2 p) {
                return Segment(p, {}, {std::cos(a) * 232, std::sin(a) * 232}, 3);
            },
            Solid(kInk.WithAlpha(0.7f)));
    }
    // Painted after the spokes, to cover the point where they all meet.
    img.Draw([](Vec2 p) { return Circle(p, {}, 44); }, Solid(kInk));
    img.Draw([](Vec2 p) { return Circle(p, {}, 36); },
             Gradient(Color::FromBytes(255, 226, 122), Color::FromBytes(230, 160, 40), 36, -36));
    return s;
}

// The pointer above the wheel, pointing down at the winning segment.
PaintedSprite RewardPainter::PaintWheelPointer() {
    PaintedSprite s = Blank("wheel_pointer", 96, 128);
    PixelImage& img = s.image;
    img.Draw([](Vec2 p) { return Triangle(p, {-34, 44}, {34, 44}, {0, -52}) - 6; }, Solid(kInk));
    img.Draw(
        [](Vec2 p) {
            return Triangle(p, {-28, 40}, {28, 40}, {0, -44}) - 2;
        },
        Gradient(Color::FromBytes(255, 120, 120), Color::FromBytes(200, 50, 60), 40, -44));
    img.Draw([](Vec2 p) { return Circle(p, {0, 30}, 9); }, Solid(Color::White()));
    return s;
}

// The three day tiles differ only in name and colour.
std::vector<PaintedSprite> RewardPainter::PaintAll() {
    std::vector<PaintedSprite> all;
    all.push_back(PaintVideo());
    all.push_back(PaintDayTile("day_current", Color::FromBytes(255, 200, 60)));
    all.push_back(PaintDayTile("day_passed", Color::FromBytes(92, 203, 95)));
    all.push_back(PaintDayTile("day_ahead", Color::FromBytes(150, 140, 200)));
    all.push_back(PaintWheel());
    all.push_back(PaintWheelPointer());
    return all;
}

} // namespace frontend
