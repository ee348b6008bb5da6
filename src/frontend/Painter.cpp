/*
 * Paints the game's sprites from code: a painter starts from an empty image, stacks shapes on it
 * and returns it with its name and layout data. A shape is a signed distance, below zero inside,
 * so std::min joins shapes, std::max keeps their overlap, subtracting a number grows a shape and
 * adding one shrinks it. Points are in pixels from the image's centre, y up. Later draws cover
 * earlier ones, so shadows and outlines mostly come first. The recipe list at the end gathers the
 * painters; running a recipe yields one sprite or a whole family.
 */
#include "frontend/Painter.h"
#include "frontend/AccountPainter.h"
#include "frontend/SatsPainter.h"

#include <array>
#include <cmath>

#include "frontend/BoosterPainter.h"
#include "frontend/RewardPainter.h"
#include "frontend/Sdf.h"

namespace frontend {
using engine::Color;
using engine::Vec2;
using engine::Mathf::Clamp01;
using namespace sdf;

namespace {

// A colour's position is the block index used throughout, and SymbolDistance follows the same
// order: red ring, green square, blue triangle, yellow diamond, purple star, orange heart. The
// ball, the rocket and the pinwheel also pick colours by position, so reordering the list
// recolours them.
constexpr std::array<Color, Painter::kBlockColours> kPalette{
    Color{0.91f, 0.27f, 0.27f}, // red
    Color{0.30f, 0.76f, 0.33f}, // green
    Color{0.20f, 0.52f, 0.96f}, // blue
    Color{1.00f, 0.80f, 0.16f}, // yellow
    Color{0.62f, 0.36f, 0.90f}, // purple
    Color{1.00f, 0.54f, 0.16f}, // orange
};

const Color kInk = Color::FromBytes(36, 30, 56); // the dark outline every piece shares

// The target takes the alpha of c, so only the colour moves and the transparency stays. With t =
// 0.5 a channel of 0.4 becomes 0.7 here and 0.2 in Darken.
Color Lighten(Color c, float t) { return Color::Lerp(c, Color{1, 1, 1, c.a}, t); }
Color Darken(Color c, float t) { return Color::Lerp(c, Color{0, 0, 0, c.a}, t); }

auto Solid(Color c) {
    return [c](Vec2) { return c; };
}

// Top colour at yTop, bottom colour at yBottom, clamped beyond.
auto VerticalGradient(Color top, Color bottom, float yTop, float yBottom) {
    // From 50 to -50, a point at y = 0 gets the even mix. yTop and yBottom must differ, as their
    // difference is the divisor; callers mostly pass the painted shape's own top and bottom, so
    // the whole range shows.
    return [=](Vec2 p) { return Color::Lerp(top, bottom, Clamp01((yTop - p.y) / (yTop - yBottom))); };
}

// The mix depends on the distance from centre, which many callers place up and to the left of the
// shape's middle, so the light seems to come from there. Beyond radius the outer colour holds;
// radius must not be zero.
auto RadialGradient(Color inner, Color outer, Vec2 centre, float radius) {
    return [=](Vec2 p) { return Color::Lerp(inner, outer, Clamp01((p - centre).Length() / radius)); };
}

// The start of every sprite painted here: the info repeats the image's size, and pixelsPerUnit
// sets the size in engine units, so 128 pixels at 128 make one unit. The one border value goes to
// all four sides, for nine-slicing; the pivot keeps its default.
PaintedSprite Blank(std::string name, int width, int height, float pixelsPerUnit, float border = 0) {
    PaintedSprite s{std::move(name), PixelImage(width, height), {}};
    s.info.width = width;
    s.info.height = height;
    s.info.pixelsPerUnit = pixelsPerUnit;
    for (float& b : s.info.border) b = border;
    return s;
}

// The white symbol of each colour, centred a little below the middle.
float SymbolDistance(int index, Vec2 p) {
    // The point lists are static because this function runs again for each sampled point, and
    // building them there would repeat the same vectors every time.
    static const std::vector<Vec2> triangle = RegularPolygon(3, 27, 90, {0, -3});
    static const std::vector<Vec2> diamond{{0, 30}, {24, -2}, {0, -34}, {-24, -2}};
    static const std::vector<Vec2> star = StarPoints(5, 31, 13, {0, -2});
    static const std::vector<Vec2> heart = HeartPoints(25, {0, -3});
    // The last symbol has no case of its own, so any index outside 0 to 4 gets the heart. The
    // subtracted 2 or 3 swells a polygon and rounds its corners.
    switch (index) {
        case 0: return Stroke(Circle(p, {0, -2}, 18.5f), 7.5f); // a ring: a filled disc is too close to the square
        case 1: return RoundedBox(p, {0, -2}, {21, 21}, 5);
        case 2: return Polygon(p, triangle) - 3;
        case 3: return Polygon(p, diamond) - 2;
        case 4: return Polygon(p, star) - 2;
        default: return Polygon(p, heart);
    }
}

// A block that would leave a bonus if tapped now: the block with a small badge
// of that bonus in its upper corner, so a big group shows what it will make.
PaintedSprite PaintHint(int index, int kind) {
    static const char* const kinds[] = {"rocket", "bomb", "pinwheel"};
    // The finished block comes first and then gets a new name; under the block's own name the
    // sheet, where the last entry of a name wins, would show the hint in place of the plain block.
    // kind must be 0 to 2, since it indexes the names unchecked.
    PaintedSprite s = Painter::PaintBlock(index);
    s.name = std::string("hint_") + kinds[kind] + "_" + std::to_string(index);
    PixelImage& img = s.image;
    const Vec2 at{34, 36};
    const Color ink = Darken(Painter::BlockColour(index), 0.5f);
    img.Draw([&](Vec2 p) { return Circle(p, at + Vec2{0, -2}, 19); }, Solid({0, 0, 0, 0.3f}), 3);
    img.Draw([&](Vec2 p) { return Circle(p, at, 18); }, Solid({1, 1, 1, 0.96f}));
    // Built around the origin, so the star below is tested with p - at; the other two marks are
    // placed relative to at directly.
    static const std::vector<Vec2> star = StarPoints(4, 13, 5, {0, 0});
    switch (kind) {
        case 0: img.Draw([&](Vec2 p) { return RoundedBox(p, at, {4.5f, 11}, 4); }, Solid(ink)); break;
        case 1: img.Draw([&](Vec2 p) { return Circle(p, at + Vec2{0, -1}, 8.5f); }, Solid(ink)); break;
        default: img.Draw([&](Vec2 p) { return Polygon(p - at, star); }, Solid(ink)); break;
    }
    return s;
}

// --- obstacles, covers and collectables: each its own shape and material, so
// none reads as a block; the layer pictures of the crate add visibly to it.

PaintedSprite PaintBox() {
    PaintedSprite s = Blank("box", 128, 128, 128);
    PixelImage& img = s.image;
    const Color wood = Color::FromBytes(196, 132, 70);
    // The outline is this box with half side 56; the face drawn over it has half side 50, which
    // leaves a 6 pixel dark rim. The shadow reuses the box with p + {0, 4}: asking about a point 4
    // higher puts the shape 4 lower, a trick used for many shadows here.
    auto body = [](Vec2 p) { return RoundedBox(p, {0, 0}, {56, 56}, 8); };
    img.Draw([&](Vec2 p) { return body(p + Vec2{0, 4}); }, Solid({0, 0, 0, 0.35f}), 5);
    img.Draw(body, Solid(Darken(wood, 0.55f)));
    img.Draw(
        [](Vec2 p) {
            return RoundedBox(p, {0, 0}, {50, 50}, 5);
        },
        VerticalGradient(Lighten(wood, 0.15f), Darken(wood, 0.15f), 50, -50));
    // Planks, and the diagonal brace that makes it a crate of the old kind.
    for (float y : {-17.f, 17.f})
        img.Draw([y](Vec2 p) { return Segment(p, {-48, y}, {48, y}, 1.6f); }, Solid(Darken(wood, 0.45f)));
    // Two strokes make one outlined brace: half width 7 in dark wood, then 4.5 in light wood on
    // top, so 2.5 pixels of edge stay visible on each side.
    img.Draw([](Vec2 p) { return Segment(p, {-40, -40}, {40, 40}, 7); }, Solid(Darken(wood, 0.5f)));
    img.Draw([](Vec2 p) { return Segment(p, {-40, -40}, {40, 40}, 4.5f); }, Solid(Lighten(wood, 0.1f)));
    for (Vec2 c : {Vec2{-42, 42}, Vec2{42, 42}, Vec2{-42, -42}, Vec2{42, -42}})
        img.Draw([c](Vec2 p) { return Circle(p, c, 4); }, Solid(Color::FromBytes(70, 60, 60)));
    return s;
}

// A block of pale stone; the straps and the iron frame are its extra layers.
PaintedSprite PaintCrate() {
    PaintedSprite s = Blank("crate", 128, 128, 128);
    PixelImage& img = s.image;
    const Color stone = Color::FromBytes(176, 182, 196);
    // Same outer half side as the box, 56, but with corners of 16 instead of 8. The straps and the
    // frame are painted on images of the same size and scale, so laying them over this one at the
    // same place lines them up.
    auto body = [](Vec2 p) { return RoundedBox(p, {0, 0}, {56, 56}, 16); };
    img.Draw([&](Vec2 p) { return body(p + Vec2{0, 4}); }, Solid({0, 0, 0, 0.35f}), 5);
    img.Draw(body, Solid(Darken(stone, 0.5f)));
    img.Draw(
        [](Vec2 p) {
            return RoundedBox(p, {0, 0}, {51, 51}, 13);
        },
        RadialGradient(Lighten(stone, 0.3f), Darken(stone, 0.1f), {-18, 22}, 80));
    img.Draw([](Vec2 p) { return Segment(p, {-30, 10}, {-8, -6}, 1.5f); }, Solid(Darken(stone, 0.35f)));
    img.Draw([](Vec2 p) { return Segment(p, {-8, -6}, {6, -26}, 1.5f); }, Solid(Darken(stone, 0.35f)));
    img.Draw([](Vec2 p) { return Segment(p, {18, 30}, {30, 14}, 1.5f); }, Solid(Darken(stone, 0.35f)));
    return s;
}

PaintedSprite PaintCrateStraps() {
    PaintedSprite s = Blank("crate_straps", 128, 128, 128);
    PixelImage& img = s.image;
    const Color gold = Color::FromBytes(232, 178, 52);
    for (float x : {-22.f, 22.f}) {
        img.Draw([x](Vec2 p) { return RoundedBox(p, {x, 0}, {9, 55}, 3); }, Solid(Darken(gold, 0.5f)));
        img.Draw(
            [x](Vec2 p) {
                return RoundedBox(p, {x, 0}, {6.5f, 53}, 2);
            },
            VerticalGradient(Lighten(gold, 0.3f), Darken(gold, 0.1f), 53, -53));
        for (float y : {-40.f, 0.f, 40.f})
            img.Draw([x, y](Vec2 p) { return Circle(p, {x, y}, 3); }, Solid(Darken(gold, 0.45f)));
    }
    return s;
}

PaintedSprite PaintCrateFrame() {
    PaintedSprite s = Blank("crate_frame", 128, 128, 128);
    PixelImage& img = s.image;
    const Color iron = Color::FromBytes(72, 76, 96);
    // The stroke runs 4.5 to both sides of a box of half side 53, so it covers 48.5 to 57.5 and
    // hides the crate's own edge at 56.
    img.Draw([](Vec2 p) { return Stroke(RoundedBox(p, {0, 0}, {53, 53}, 14), 4.5f); }, Solid(iron));
    for (Vec2 c : {Vec2{-44, 44}, Vec2{44, 44}, Vec2{-44, -44}, Vec2{44, -44}}) {
        img.Draw([c](Vec2 p) { return RoundedBox(p, c, {13, 13}, 4); }, Solid(iron));
        img.Draw([c](Vec2 p) { return Circle(p, c, 4); }, Solid(Lighten(iron, 0.45f)));
    }
    return s;
}

PaintedSprite PaintSnail() {
    PaintedSprite s = Blank("snail", 128, 128, 128);
    PixelImage& img = s.image;
    const Color shell = Color::FromBytes(214, 120, 64), skin = Color::FromBytes(150, 208, 120);
    auto foot = [](Vec2 p) { return RoundedBox(p, {0, -40}, {54, 12}, 12); };
    auto head = [](Vec2 p) { return Circle(p, {36, -18}, 17); };
    // Foot and head are joined before the outline is grown by 3, so no dark line appears where
    // they meet. The shell comes afterwards and covers part of both.
    img.Draw([&](Vec2 p) { return std::min(foot(p), head(p)) - 3; }, Solid(kInk));
    img.Draw([&](Vec2 p) { return std::min(foot(p), head(p)); },
             VerticalGradient(Lighten(skin, 0.2f), Darken(skin, 0.2f), 0, -52));
    img.Draw([](Vec2 p) { return Circle(p, {-10, 4}, 42); }, Solid(kInk));
    img.Draw(
        [](Vec2 p) {
            return Circle(p, {-10, 4}, 39);
        },
        RadialGradient(Lighten(shell, 0.3f), Darken(shell, 0.25f), {-20, 18}, 50));
    // The spiral: three shrinking rings, each nudged towards the middle.
    for (int k = 0; k < 3; ++k) {
        // k = 0, 1, 2 gives the radii 30, 21, 12 around (-10, 4), (-8, 2.5), (-6, 1).
        const float r = 30.f - 9.f * static_cast<float>(k);
        const Vec2 c{-10.f + 2.f * static_cast<float>(k), 4.f - 1.5f * static_cast<float>(k)};
        img.Draw([r, c](Vec2 p) { return Stroke(Circle(p, c, r), 2.2f); }, Solid(Darken(shell, 0.5f)));
    }
    return s;
}

PaintedSprite PaintSnailEyes() {
    PaintedSprite s = Blank("snail_eyes", 64, 64, 128);
    PixelImage& img = s.image;
    for (float x : {-11.f, 11.f}) {
        img.Draw(
            [x](Vec2 p) {
                return Segment(p, {x * 0.5f, -30}, {x, 8}, 2.5f);
            },
            Solid(Color::FromBytes(110, 170, 90)));
        img.Draw([x](Vec2 p) { return Circle(p, {x, 12}, 10); }, Solid(kInk));
        img.Draw([x](Vec2 p) { return Circle(p, {x, 12}, 8); }, Solid({1, 1, 1}));
        // Both pupils sit 2 to the right of their eye's centre, so the eyes look the same way,
        // towards the side where the snail's head is.
        img.Draw([x](Vec2 p) { return Circle(p, {x + 2, 11}, 4); }, Solid(kInk));
    }
    return s;
}

PaintedSprite PaintFish(const std::string& name, int size) {
    PaintedSprite s = Blank(name, size, size, static_cast<float>(size));
    PixelImage& img = s.image;
    // All measures are written for 128 pixels and multiplied by k. pixelsPerUnit equals size as
    // well, so a fish of 256 pixels would have finer detail but still span one unit, unlike the
    // acorn, whose larger image is also larger in units.
    const float k = static_cast<float>(size) / 128.f;
    const Color orange = Color::FromBytes(255, 140, 40);
    const std::vector<Vec2> tail{Vec2{-26, 0} * k, Vec2{-54, 24} * k, Vec2{-54, -24} * k};
    auto shape = [&](Vec2 p) {
        return std::min(Ellipse(p, Vec2{8, 0} * k, Vec2{40, 26} * k), Polygon(p, tail) - 2 * k);
    };
    img.Draw([&](Vec2 p) { return shape(p) - 3 * k; }, Solid(kInk));
    img.Draw(shape, VerticalGradient(Lighten(orange, 0.3f), Darken(orange, 0.15f), 26 * k, -26 * k));
    img.Draw([&](Vec2 p) { return Circle(p, Vec2{28, 6} * k, 6 * k); }, Solid({1, 1, 1}));
    img.Draw([&](Vec2 p) { return Circle(p, Vec2{30, 6} * k, 3 * k); }, Solid(kInk));
    return s;
}

PaintedSprite PaintAquarium() {
    PaintedSprite s = Blank("aquarium", 128, 128, 128);
    PixelImage& img = s.image;
    auto glass = [](Vec2 p) { return RoundedBox(p, {0, -2}, {56, 54}, 18); };
    img.Draw([&](Vec2 p) { return glass(p + Vec2{0, 4}); }, Solid({0, 0, 0, 0.3f}), 5);
    img.Draw([&](Vec2 p) { return glass(p); }, Solid(Color::FromBytes(120, 170, 210)));
    img.Draw(
        [](Vec2 p) {
            // Keeps the part of the inner box below y = 26; the pale layer after it takes the part
            // above by the opposite sign, so the two meet at the water line without overlapping.
            return std::max(RoundedBox(p, {0, -2}, {51, 49}, 15), p.y - 26);
        },
        VerticalGradient(Color::FromBytes(70, 170, 235), Color::FromBytes(20, 80, 170), 26, -50));
    img.Draw(
        [](Vec2 p) {
            return std::max(RoundedBox(p, {0, -2}, {51, 49}, 15), -p.y + 26);
        },
        Solid({0.85f, 0.95f, 1, 0.5f}));
    img.Draw([](Vec2 p) { return Ellipse(p, {-4, -8}, {24, 16}); }, Solid(Color::FromBytes(255, 140, 40)));
    img.Draw(
        [](Vec2 p) {
            return Polygon(p, {{-20, -8}, {-38, 6}, {-38, -22}});
        },
        Solid(Color::FromBytes(235, 110, 30)));
    img.Draw([](Vec2 p) { return Circle(p, {8, -4}, 3); }, Solid(kInk));
    for (Vec2 c : {Vec2{24, 6}, Vec2{30, 18}, Vec2{26, 30}})
        img.Draw([c](Vec2 p) { return Stroke(Circle(p, c, 4), 1.2f); }, Solid({1, 1, 1, 0.85f}));
    img.Draw([](Vec2 p) { return RoundedBox(p, {-36, 8}, {4, 30}, 4); }, Solid({1, 1, 1, 0.35f}), 2);
    img.Draw([](Vec2 p) { return Stroke(RoundedBox(p, {0, -2}, {54, 52}, 17), 2.5f); }, Solid(kInk));
    return s;
}

PaintedSprite PaintJelly() {
    PaintedSprite s = Blank("jelly", 128, 128, 128);
    PixelImage& img = s.image;
    const Color pink = Color::FromBytes(236, 84, 190);
    // A wobbly blob: a rounded square whose edge swells and dips.
    auto blob = [](Vec2 p) {
        // sin(5a) pushes the edge out by 3 in five places and pulls it in by 3 in five places
        // between them. The factor must stay a whole number: atan2 jumps from pi to -pi on the
        // left side, and only then do both ends give the same value.
        const float a = std::atan2(p.y, p.x);
        return RoundedBox(p, {0, -2}, {54, 52}, 26) - 3.f * std::sin(5.f * a);
    };
    img.Draw([&](Vec2 p) { return blob(p + Vec2{0, 4}); }, Solid({0, 0, 0, 0.3f}), 5);
    img.Draw(blob, Solid(Darken(pink, 0.4f).WithAlpha(0.95f)));
    img.Draw([&](Vec2 p) { return blob(p) + 4; },
             RadialGradient(Lighten(pink, 0.45f).WithAlpha(0.9f), pink.WithAlpha(0.85f), {-16, 18}, 70));
    img.Draw([](Vec2 p) { return Ellipse(Rotate(p - Vec2{-20, 24}, -30), {}, {14, 7}); }, Solid({1, 1, 1, 0.7f}), 2);
    img.Draw([](Vec2 p) { return Circle(p, {18, -16}, 5); }, Solid({1, 1, 1, 0.45f}), 2);
    return s;
}

PaintedSprite PaintIce() {
    PaintedSprite s = Blank("ice", 128, 128, 128);
    PixelImage& img = s.image;
    auto sheet = [](Vec2 p) { return RoundedBox(p, {0, 0}, {60, 60}, 18); };
    img.Draw(sheet, Solid({0.78f, 0.93f, 1, 0.42f}));
    img.Draw([&](Vec2 p) { return Stroke(sheet(p) + 2, 2.5f); }, Solid({1, 1, 1, 0.85f}));
    // max with -1 stops the distance from going below -1, so points deep inside count as no deeper
    // than one pixel.
    img.Draw([](Vec2 p) { return std::max(RoundedBox(p, {-22, 30}, {30, 8}, 8), -1.f); }, Solid({1, 1, 1, 0.5f}), 2);
    // The cracks are pairs of end points; they share (-12, 4) and (30, 20), so the four segments
    // read as one branching line.
    for (auto [a, b] : {std::pair{Vec2{-44, -20}, Vec2{-12, 4}},
                        {Vec2{-12, 4}, Vec2{10, -30}},
                        {Vec2{-12, 4}, Vec2{30, 20}},
                        {Vec2{30, 20}, Vec2{48, 8}}})
        img.Draw([a = a, b = b](Vec2 p) { return Segment(p, a, b, 1.3f); }, Solid({1, 1, 1, 0.9f}));
    return s;
}

PaintedSprite PaintChain() {
    PaintedSprite s = Blank("chain", 128, 128, 128);
    PixelImage& img = s.image;
    const Color steel = Color::FromBytes(160, 166, 184);
    // Links along both diagonals, every other one seen edge-on.
    for (int d = 0; d < 2; ++d)
        for (int i = -2; i <= 2; ++i) {
            // i from -2 to 2 puts five links on each diagonal, at x = -44, -22, 0, 22 and 44.
            const float t = 22.f * static_cast<float>(i);
            const Vec2 c = d == 0 ? Vec2{t, t} : Vec2{t, -t};
            const float turn = (d == 0 ? 45.f : -45.f) + (i % 2 == 0 ? 0.f : 90.f);
            // Even links are full ovals of 14 x 8, odd ones narrow ovals of 12 x 4 turned a
            // further 90 degrees. Comparing with == 0 matters, since -1 % 2 is -1 and a test for 1
            // would miss it.
            const Vec2 radii = i % 2 == 0 ? Vec2{14, 8} : Vec2{12, 4};
            img.Draw([=](Vec2 p) { return Stroke(Ellipse(Rotate(p - c, -turn), {}, radii), 3.5f); }, Solid(kInk));
            img.Draw([=](Vec2 p) { return Stroke(Ellipse(Rotate(p - c, -turn), {}, radii), 2); }, Solid(steel));
        }
    // Covers the middle, where the links of both diagonals cross, before the lock is drawn on it.
    img.Draw([](Vec2 p) { return Circle(p, {0, 0}, 13); }, Solid(kInk));
    img.Draw([](Vec2 p) { return RoundedBox(p, {0, -2}, {9, 7}, 2); }, Solid(Color::FromBytes(230, 180, 60)));
    img.Draw([](Vec2 p) { return Stroke(Circle(p, {0, 6}, 6), 2); }, Solid(Color::FromBytes(230, 180, 60)));
    return s;
}

PaintedSprite PaintCage() {
    PaintedSprite s = Blank("cage", 128, 128, 128);
    PixelImage& img = s.image;
    const Color bars = Color::FromBytes(58, 54, 80);
    img.Draw([](Vec2 p) { return RoundedBox(p, {0, 0}, {60, 60}, 14); }, Solid({0.1f, 0.08f, 0.2f, 0.25f}));
    for (float x : {-36.f, -12.f, 12.f, 36.f}) {
        img.Draw([x](Vec2 p) { return Segment(p, {x, -56}, {x, 56}, 4); }, Solid(bars));
        img.Draw([x](Vec2 p) { return Segment(p, {x - 1.5f, -54}, {x - 1.5f, 54}, 1); }, Solid(Lighten(bars, 0.5f)));
    }
    // The bars end at 56 plus a round tip of 4, so at 60; the rails cover 48 to 60 and hide those
    // ends.
    for (float y : {-54.f, 54.f}) img.Draw([y](Vec2 p) { return RoundedBox(p, {0, y}, {60, 6}, 4); }, Solid(bars));
    img.Draw([](Vec2 p) { return RoundedBox(p, {0, -8}, {12, 10}, 3); }, Solid(Color::FromBytes(230, 180, 60)));
    img.Draw([](Vec2 p) { return Circle(p, {0, -6}, 3); }, Solid(kInk));
    return s;
}

PaintedSprite PaintAcorn(const std::string& name, int size) {
    PaintedSprite s = Blank(name, size, size, 128);
    PixelImage& img = s.image;
    // k scales a 128 pixel design, while pixelsPerUnit stays 128: the 256 pixel acorn gets k = 2
    // and measures two units instead of one.
    const float k = static_cast<float>(size) / 128.f;
    const Color nut = Color::FromBytes(200, 130, 60), cap = Color::FromBytes(120, 80, 40);
    auto body = [k](Vec2 p) { return Ellipse(p, Vec2{0, -10} * k, Vec2{34, 42} * k); };
    // The second term is below zero only above y = 6 * k, which cuts the ellipse to a
    // flat-bottomed cap.
    auto top = [k](Vec2 p) { return std::max(Ellipse(p, Vec2{0, 14} * k, Vec2{44, 26} * k), -p.y + 6 * k); };
    img.Draw([&](Vec2 p) { return std::min(body(p), top(p)) - 3 * k; }, Solid(kInk));
    img.Draw(body, VerticalGradient(Lighten(nut, 0.25f), Darken(nut, 0.2f), 20 * k, -52 * k));
    img.Draw(top, VerticalGradient(Lighten(cap, 0.2f), Darken(cap, 0.2f), 40 * k, 6 * k));
    for (float x : {-24.f, -8.f, 8.f, 24.f})
        img.Draw(
            [=](Vec2 p) {
                return Segment(p, Vec2{x, 10} * k, Vec2{x + 6, 34} * k, 1.2f * k);
            },
            Solid(Darken(cap, 0.4f)));
    img.Draw([k](Vec2 p) { return Segment(p, Vec2{0, 38} * k, Vec2{6, 54} * k, 4 * k); }, Solid(Darken(cap, 0.2f)));
    img.Draw(
        [k](Vec2 p) {
            return Ellipse(Rotate(p - Vec2{-14, -6} * k, 20), {}, Vec2{6, 12} * k);
        },
        Solid({1, 1, 1, 0.45f}), 2);
    return s;
}

PaintedSprite PaintBall() {
    PaintedSprite s = Blank("ball", 128, 128, 128);
    PixelImage& img = s.image;
    const std::array<Color, 3> stripes{Color{0.96f, 0.96f, 1}, kPalette[2], kPalette[3]};
    img.Draw([](Vec2 p) { return Circle(p, {0, -4}, 48); }, Solid({0, 0, 0, 0.3f}), 5);
    img.Draw([](Vec2 p) { return Circle(p, {}, 48); }, Solid(kInk));
    img.Draw([](Vec2 p) { return Circle(p, {}, 45); },
             [&stripes](Vec2 p) {
                 // atan2 divided by pi and times 3 lies between -3 and 3, so adding 3 gives 0 to 6
                 // and the index is never negative. Straight up, a is 1.5, floor(4.5) is 4 and 4 %
                 // 3 picks stripe 1, blue. The end value 6 wraps to 0, the colour of the segment
                 // that begins there.
                 const float a = std::atan2(p.y, p.x) / engine::Mathf::PI * 3.f; // six segments
                 const int seg = static_cast<int>(std::floor(a + 3.f)) % 3;
                 return stripes[static_cast<std::size_t>(seg)];
             });
    img.Draw([](Vec2 p) { return Circle(p, {}, 9); }, Solid({1, 1, 1}));
    img.Draw([](Vec2 p) { return Ellipse(Rotate(p - Vec2{-18, 22}, -35), {}, {14, 7}); }, Solid({1, 1, 1, 0.55f}), 3);
    return s;
}

// One recipe returns all of these, so asking for a single one paints them all. PaintedSheet
// matches the results by position, so their order and number must not vary from run to run.
std::vector<PaintedSprite> PaintObstacles() {
    std::vector<PaintedSprite> all;
    all.push_back(PaintBox());
    all.push_back(PaintCrate());
    all.push_back(PaintCrateStraps());
    all.push_back(PaintCrateFrame());
    all.push_back(PaintSnail());
    all.push_back(PaintSnailEyes());
    all.push_back(PaintAquarium());
    all.push_back(PaintFish("fish", 128));
    all.push_back(PaintJelly());
    all.push_back(PaintIce());
    all.push_back(PaintChain());
    all.push_back(PaintCage());
    all.push_back(PaintAcorn("ingredient", 128));
    all.push_back(PaintAcorn("ingredient_big", 256));
    all.push_back(PaintBall());
    return all;
}

// --- the bonus effects' pictures

// The streak behind a flying rocket: bright at its head (right), gone at its tail.
PaintedSprite PaintRocketTrail() {
    PaintedSprite s = Blank("rocket_trail", 256, 64, 128);
    s.image.Draw(
        [](Vec2 p) {
            return RoundedBox(p, {0, 0}, {124, 12}, 12);
        },
        [](Vec2 p) {
            // t reaches 1 at x = 92, and squaring it makes the tail fade faster: at x = -18 t is
            // 0.5 and the weight only 0.25. Colour and alpha move together, from clear orange to
            // solid pale yellow.
            const float t = Clamp01((p.x + 128) / 220); // full strength over the head
            return Color::Lerp(Color{1, 0.55f, 0.15f, 0}, Color{1, 0.97f, 0.8f, 1}, t * t);
        },
        6);
    return s;
}

// The bomb pair's flash: one cell of it, scaled over the 5 x 5 square it clears.
PaintedSprite PaintBlast() {
    PaintedSprite s = Blank("blast", 128, 128, 128);
    s.image.Draw(
        [](Vec2 p) {
            return RoundedBox(p, {}, {58, 58}, 20);
        },
        RadialGradient({1, 1, 0.92f, 1}, {1, 0.55f, 0.12f, 0.55f}, {}, 80), 6);
    return s;
}

// One pinwheel blade in a block colour, pointing up from the centre; six make the wheel.
PaintedSprite PaintPinwheelBlade(int index) {
    PaintedSprite s = Blank("pinwheel_blade_" + std::to_string(index), 128, 128, 128);
    static const std::vector<Vec2> blade{{0, 3}, {-3, 54}, {30, 44}};
    // Not wrapped as in BlockColour, so index has to be from 0 to kBlockColours - 1;
    // PaintPinwheelBack has the same rule.
    const Color c = kPalette[static_cast<std::size_t>(index)];
    auto shape = [](Vec2 p) { return Polygon(p, blade) - 2; };
    s.image.Draw([&](Vec2 p) { return shape(p) - 3; }, Solid(kInk));
    // The colour changes on the line from (0, 3) through (30, 47), close beside the blade's lower
    // right edge. At (10, 30) the value is 440 - 810, below zero, so the point is lightened.
    s.image.Draw(shape, [c](Vec2 p) { return p.x * 44 - (p.y - 3) * 30 > 0 ? Darken(c, 0.15f) : Lighten(c, 0.18f); });
    return s;
}

// The disc behind the blades, in the pinwheel's colour, so its colour reads at a glance.
PaintedSprite PaintPinwheelBack(int index) {
    PaintedSprite s = Blank("pinwheel_back_" + std::to_string(index), 128, 128, 128);
    const Color c = kPalette[static_cast<std::size_t>(index)];
    s.image.Draw([](Vec2 p) { return Circle(p, {0, -3}, 56); }, Solid({0, 0, 0, 0.25f}), 5);
    s.image.Draw([](Vec2 p) { return Circle(p, {}, 56); }, Solid(Darken(c, 0.45f).WithAlpha(0.9f)));
    s.image.Draw([](Vec2 p) { return Circle(p, {}, 52); },
                 RadialGradient(Lighten(c, 0.35f), Darken(c, 0.1f), {-10, 12}, 60));
    return s;
}

PaintedSprite PaintPinwheelHub() {
    PaintedSprite s = Blank("pinwheel_hub", 64, 64, 128);
    s.image.Draw([](Vec2 p) { return Circle(p, {}, 11); }, Solid(kInk));
    s.image.Draw([](Vec2 p) { return Circle(p, {}, 8); }, RadialGradient({1, 1, 1}, {0.75f, 0.76f, 0.85f}, {-2, 2}, 9));
    return s;
}

} // namespace

// The modulo is unsigned because size() is, so any index lands on a valid entry: 6 gives red
// again. SymbolDistance does not wrap, so a block 6 would still carry the heart.
Color Painter::BlockColour(int index) { return kPalette[static_cast<std::size_t>(index % kPalette.size())]; }

PaintedSprite Painter::PaintBlock(int index) {
    PaintedSprite s = Blank(BlockSpriteName(index), 128, 128, 128);
    PixelImage& img = s.image;
    const Color base = BlockColour(index);
    // Centred 2 above the middle, which leaves room for the shadow 4 lower: the body spans y from
    // -56 to 60, its shadow from -60 to 56.
    auto body = [](Vec2 p) { return RoundedBox(p, {0, 2}, {58, 58}, 24); };
    auto inner = [](Vec2 p) { return RoundedBox(p, {0, 2}, {53, 53}, 20); };

    img.Draw([&](Vec2 p) { return body(p + Vec2{0, 4}); }, Solid({0, 0, 0, 0.35f}), 5);
    img.Draw(body, Solid(Darken(base, 0.45f)));
    img.Draw(inner, VerticalGradient(Lighten(base, 0.22f), Darken(base, 0.12f), 55, -51));
    // A soft lower rim gives the block some depth.
    img.Draw([&](Vec2 p) { return std::max(Stroke(inner(p) + 3, 3), p.y + 20); },
             Solid(Darken(base, 0.25f).WithAlpha(0.5f)), 3);
    // A white strip from y = 25 to 49 that fades downwards from half to almost no opacity, as a
    // shine. It comes before the symbol, so the symbol lies on top of it.
    img.Draw(
        [](Vec2 p) {
            return RoundedBox(p, {0, 37}, {40, 12}, 12);
        },
        VerticalGradient({1, 1, 1, 0.5f}, {1, 1, 1, 0.08f}, 49, 25));
    img.Draw(
        [&](Vec2 p) {
            return SymbolDistance(index, p + Vec2{0, 3});
        },
        Solid(Darken(base, 0.55f).WithAlpha(0.5f)), 2.5f);
    img.Draw([&](Vec2 p) { return SymbolDistance(index, p); },
             VerticalGradient({1, 1, 1}, {0.92f, 0.92f, 0.95f}, 30, -32));
    return s;
}

PaintedSprite Painter::PaintRocket() {
    PaintedSprite s = Blank("rocket", 128, 128, 128);
    PixelImage& img = s.image;
    const Color red = kPalette[0];
    // The rocket points right, along +x, the side on which the trail picture is brightest.
    static const std::vector<Vec2> nose{{20, 17}, {38, 13}, {52, 0}, {38, -13}, {20, -17}};
    static const std::vector<Vec2> topFin{{-40, 14}, {-18, 14}, {-34, 34}, {-50, 34}};
    static const std::vector<Vec2> bottomFin{{-40, -14}, {-50, -34}, {-34, -34}, {-18, -14}};
    static const std::vector<Vec2> flame{{-44, 9}, {-58, 6}, {-63, 0}, {-58, -6}, {-44, -9}};
    auto body = [](Vec2 p) { return RoundedBox(p, {-10, 0}, {34, 17}, 12); };
    // The point lists are static, so these lambdas can use them without capturing anything.
    auto fins = [](Vec2 p) { return std::min(Polygon(p, topFin), Polygon(p, bottomFin)) - 2; };
    // Everything but the flame goes into this union, so one ink outline runs around nose, body and
    // fins, and none around the flame.
    auto whole = [&](Vec2 p) { return std::min({body(p), Polygon(p, nose) - 2, fins(p)}); };

    img.Draw([](Vec2 p) { return Polygon(p, flame) - 2; }, Solid({1, 0.85f, 0.3f, 0.9f}), 3);
    img.Draw([](Vec2 p) { return Polygon(p, flame) - 6; }, Solid({1, 0.5f, 0.15f, 0.55f}), 6);
    img.Draw([&](Vec2 p) { return whole(p) - 3.5f; }, Solid(kInk));
    // The fins come before the body, so that it covers the place where they join; the nose then
    // goes over the body's right end.
    img.Draw(fins, VerticalGradient(Lighten(red, 0.15f), Darken(red, 0.2f), 34, -34));
    img.Draw(body, VerticalGradient({0.98f, 0.98f, 1}, {0.72f, 0.74f, 0.82f}, 17, -17));
    img.Draw([](Vec2 p) { return Polygon(p, nose) - 2; },
             VerticalGradient(Lighten(red, 0.2f), Darken(red, 0.2f), 17, -17));
    img.Draw([](Vec2 p) { return RoundedBox(p, {-10, 8}, {28, 4}, 4); }, Solid({1, 1, 1, 0.6f}), 2);
    img.Draw([](Vec2 p) { return Circle(p, {4, 0}, 11); }, Solid(kInk));
    img.Draw(
        [](Vec2 p) {
            return Circle(p, {4, 0}, 8);
        },
        RadialGradient(Lighten(kPalette[2], 0.4f), kPalette[2], {1, 3}, 10));
    img.Draw([](Vec2 p) { return Circle(p, {1, 3}, 2.5f); }, Solid({1, 1, 1, 0.9f}));
    return s;
}

PaintedSprite Painter::PaintBomb() {
    PaintedSprite s = Blank("bomb", 128, 128, 128);
    PixelImage& img = s.image;
    const Vec2 centre{-4, -8};
    auto ball = [=](Vec2 p) { return Circle(p, centre, 42); };
    auto cap = [](Vec2 p) { return RoundedBox(Rotate(p - Vec2{24, 24}, -45), {}, {12, 9}, 3); };

    img.Draw([=](Vec2 p) { return Circle(p, centre + Vec2{0, -3}, 43); }, Solid({0, 0, 0, 0.3f}), 5);
    img.Draw([&](Vec2 p) { return Segment(p, {28, 30}, {38, 44}, 3.5f); }, Solid(Color::FromBytes(150, 105, 60)));
    img.Draw([&](Vec2 p) { return Segment(p, {38, 44}, {50, 48}, 3.5f); }, Solid(Color::FromBytes(150, 105, 60)));
    // Cap before ball: the ball's outline then overlaps the cap's lower end, and the cap seems to
    // be set into the ball.
    img.Draw([&](Vec2 p) { return cap(p) - 3; }, Solid(kInk));
    img.Draw(cap, VerticalGradient({0.75f, 0.77f, 0.85f}, {0.45f, 0.47f, 0.55f}, 34, 14));
    img.Draw([&](Vec2 p) { return ball(p) - 3; }, Solid(kInk));
    img.Draw(ball,
             RadialGradient(Color::FromBytes(96, 104, 146), Color::FromBytes(34, 36, 58), centre + Vec2{-14, 16}, 60));
    img.Draw(
        [=](Vec2 p) {
            return Ellipse(Rotate(p - (centre + Vec2{-16, 20}), -35), {}, {15, 8});
        },
        Solid({1, 1, 1, 0.55f}), 3);
    // The glow's colour reaches zero alpha at radius 12, the circle's own radius, so no edge
    // shows.
    img.Draw(
        [](Vec2 p) {
            return Circle(p, {52, 50}, 12);
        },
        RadialGradient({1, 0.9f, 0.4f, 0.8f}, {1, 0.5f, 0.1f, 0}, {52, 50}, 12), 2);
    img.Draw([](Vec2 p) { return Polygon(p, StarPoints(4, 10, 3, {52, 50})); }, Solid({1, 0.97f, 0.75f}));
    return s;
}

PaintedSprite Painter::PaintPinwheel() {
    PaintedSprite s = Blank("pinwheel", 128, 128, 128);
    PixelImage& img = s.image;
    static const std::vector<Vec2> blade{{0, 0}, {0, 50}, {38, 34}};
    const std::array<Color, 4> colours{kPalette[0], kPalette[2], kPalette[3], kPalette[1]};
    // One blade serves for all four by turning the sample point in steps of 90 degrees. The union
    // below takes the smallest of the four distances, so shadow and outline treat the blades as
    // one shape.
    auto bladeAt = [](int k, Vec2 p) { return Polygon(Rotate(p, -90.f * static_cast<float>(k)), blade) - 3; };
    auto all = [&](Vec2 p) {
        float d = bladeAt(0, p);
        for (int k = 1; k < 4; ++k) d = std::min(d, bladeAt(k, p));
        return d;
    };

    img.Draw([&](Vec2 p) { return all(p + Vec2{0, 4}); }, Solid({0, 0, 0, 0.3f}), 5);
    img.Draw([&](Vec2 p) { return all(p) - 3.5f; }, Solid(kInk));
    for (int k = 0; k < 4; ++k) {
        // The paint function turns the point by the same angle as bladeAt does, so all four blades
        // are shaded alike, in the first blade's own coordinates.
        const Color c = colours[static_cast<std::size_t>(k)];
        img.Draw([&](Vec2 p) { return bladeAt(k, p); },
                 [&, k](Vec2 p) {
                     // The fold: the half nearer the next blade is in shadow.
                     const Vec2 q = Rotate(p, -90.f * static_cast<float>(k));
                     return q.x * 34 - q.y * 38 > 0 ? Darken(c, 0.18f) : Lighten(c, 0.12f);
                 });
    }
    img.Draw([](Vec2 p) { return Circle(p, {}, 10); }, Solid(kInk));
    img.Draw([](Vec2 p) { return Circle(p, {}, 7); }, RadialGradient({1, 1, 1}, {0.75f, 0.76f, 0.85f}, {-2, 2}, 9));
    return s;
}

PaintedSprite Painter::PaintPanel() {
    PaintedSprite s = Blank("panel", 96, 96, 100, 34);
    PixelImage& img = s.image;
    // The left edge is 4 pixels in and the corner takes 26 more, 30 in all, which stays within the
    // border of 34. The round corners are thus kept whole when nine-slicing stretches the middle
    // 28 pixels; a larger radius needs a larger border.
    auto body = [](Vec2 p) { return RoundedBox(p, {0, 1}, {44, 44}, 26); };
    img.Draw([&](Vec2 p) { return body(p + Vec2{0, 3}); }, Solid({0, 0, 0, 0.28f}), 4);
    img.Draw(body, Solid({0.78f, 0.8f, 0.88f}));
    img.Draw([&](Vec2 p) { return body(p) + 3; }, VerticalGradient({1, 1, 1}, {0.91f, 0.92f, 0.96f}, 40, -40));
    return s;
}

PaintedSprite Painter::PaintButton() {
    PaintedSprite s = Blank("button", 96, 96, 100, 36);
    PixelImage& img = s.image;
    auto face = [](Vec2 p) { return RoundedBox(p, {0, 3}, {44, 42}, 28); };
    // The same face is drawn three times: 6 lower as the shadow, 4 lower in grey as the button's
    // side, then in place.
    img.Draw([&](Vec2 p) { return face(p + Vec2{0, 6}); }, Solid({0, 0, 0, 0.3f}), 4);
    img.Draw([&](Vec2 p) { return face(p + Vec2{0, 4}); }, Solid({0.62f, 0.64f, 0.7f}));
    img.Draw(face, VerticalGradient({1, 1, 1}, {0.84f, 0.85f, 0.89f}, 45, -39));
    // The light top edge: a thin bright band just inside the upper rim.
    img.Draw([&](Vec2 p) { return std::max(Stroke(face(p) + 4, 1.6f), 14 - p.y); }, Solid({1, 1, 1, 0.9f}), 1.5f);
    return s;
}

PaintedSprite Painter::PaintStar() {
    PaintedSprite s = Blank("star", 96, 96, 100);
    PixelImage& img = s.image;
    static const std::vector<Vec2> star = StarPoints(5, 42, 19, {0, 2});
    // Growing the five-pointed outline by 3 blunts its tips; the brown copy is 3 larger again and
    // becomes the edge.
    auto shape = [](Vec2 p) { return Polygon(p, star) - 3; };
    img.Draw([&](Vec2 p) { return shape(p + Vec2{0, 3}); }, Solid({0, 0, 0, 0.3f}), 4);
    img.Draw([&](Vec2 p) { return shape(p) - 3; }, Solid(Color::FromBytes(170, 90, 10)));
    img.Draw(shape, VerticalGradient(Color::FromBytes(255, 236, 120), Color::FromBytes(255, 160, 20), 40, -36));
    img.Draw([&](Vec2 p) { return std::max(shape(p) + 8, -p.y - 2); }, Solid({1, 1, 1, 0.35f}), 3);
    return s;
}

PaintedSprite Painter::PaintCoin() {
    PaintedSprite s = Blank("coin", 96, 96, 100);
    PixelImage& img = s.image;
    const Color gold = Color::FromBytes(255, 196, 40);
    img.Draw([](Vec2 p) { return Circle(p, {0, -2}, 44); }, Solid({0, 0, 0, 0.3f}), 4);
    img.Draw([](Vec2 p) { return Circle(p, {}, 44); }, Solid(Color::FromBytes(168, 100, 10)));
    img.Draw([](Vec2 p) { return Circle(p, {}, 40); },
             VerticalGradient(Lighten(gold, 0.3f), Darken(gold, 0.12f), 40, -40));
    img.Draw([](Vec2 p) { return Stroke(Circle(p, {}, 30), 2); }, Solid(Darken(gold, 0.3f).WithAlpha(0.8f)));
    img.Draw([](Vec2 p) { return Polygon(p, StarPoints(5, 18, 8, {0, -1})) - 1.5f; }, Solid(Lighten(gold, 0.5f)));
    img.Draw([](Vec2 p) { return Ellipse(Rotate(p - Vec2{-16, 20}, -40), {}, {12, 6}); }, Solid({1, 1, 1, 0.5f}), 3);
    return s;
}

PaintedSprite Painter::PaintHeart() {
    PaintedSprite s = Blank("heart", 96, 96, 100);
    PixelImage& img = s.image;
    static const std::vector<Vec2> heart = HeartPoints(38, {0, 0});
    auto shape = [](Vec2 p) { return Polygon(p, heart); };
    const Color red = Color::FromBytes(240, 64, 90);
    img.Draw([&](Vec2 p) { return shape(p + Vec2{0, 3}); }, Solid({0, 0, 0, 0.3f}), 4);
    img.Draw([&](Vec2 p) { return shape(p) - 3; }, Solid(Darken(red, 0.45f)));
    img.Draw(shape, VerticalGradient(Lighten(red, 0.25f), Darken(red, 0.1f), 36, -36));
    img.Draw([](Vec2 p) { return Ellipse(Rotate(p - Vec2{-16, 16}, 30), {}, {10, 6}); }, Solid({1, 1, 1, 0.6f}), 3);
    return s;
}

PaintedSprite Painter::PaintCell() {
    PaintedSprite s = Blank("cell", 128, 128, 128);
    // A half side of 62 in an image of 64 leaves 2 pixels free, so neighbouring cells one unit
    // apart show a gap of 4 pixels between them.
    s.image.Draw([](Vec2 p) { return RoundedBox(p, {}, {62, 62}, 22); }, Solid(Color::White()));
    return s;
}

PaintedSprite Painter::PaintWhite() {
    PaintedSprite s = Blank("white", 16, 16, 16);
    // A constant distance of -1 puts every pixel inside the shape, so the whole image is filled
    // right up to its border.
    s.image.Draw([](Vec2) { return -1.f; }, Solid(Color::White()));
    return s;
}

PaintedSprite Painter::PaintParticle() {
    PaintedSprite s = Blank("particle", 64, 64, 64);
    s.image.Draw([](Vec2 p) { return p.Length() - 32; },
                 [](Vec2 p) {
                     const float t = Clamp01(1 - p.Length() / 32);
                     // Smoothstep falloff: halfway out, at 16 pixels, t and the opacity are 0.5;
                     // at 24 pixels t is 0.25 and the opacity about 0.16. It arrives at zero with
                     // no slope, so no edge can be seen at 32.
                     return Color{1, 1, 1, t * t * (3 - 2 * t)};
                 });
    return s;
}

// ---------------------------------------------------------------- the level map
// Pictures of the scrolling level map: pins, lock, marker, trail dabs, scenery,
// the solid star strips and the digits painted on the pins.
namespace {

// The distance to a polyline drawn with a pen of the given half width.
float Polyline(Vec2 p, const std::vector<Vec2>& points, float halfWidth) {
    // Larger than any real distance, so the first segment replaces it; with fewer than two points
    // it is returned and nothing is drawn. Testing i + 1 < size() avoids the wrap that size() - 1
    // would have on an empty list.
    float d = 1e9f;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        d = std::min(d, Segment(p, points[i], points[i + 1], halfWidth));
    return d;
}

// Pen strokes of each digit in a 40 x 56 box, y up.
float DigitDistance(int digit, Vec2 p, float halfWidth) {
    // The strokes stay within 14 to the sides and 21 up and down, before the pen's half width is
    // added. Nine is the default case, so any number other than 0 to 8 also draws a 9.
    switch (digit) {
        case 0: return Stroke(Ellipse(p, {0, 0}, {12, 20}), halfWidth);
        case 1:
            return std::min(Polyline(p, {{-7, 13}, {2, 21}, {2, -21}}, halfWidth),
                            Segment(p, {-7, -21}, {10, -21}, halfWidth));
        case 2:
            return Polyline(p, {{-12, 11}, {-8, 18}, {0, 21}, {8, 18}, {12, 10}, {10, 2}, {-12, -20}, {13, -20}},
                            halfWidth);
        case 3:
            return std::min(Polyline(p, {{-12, 16}, {-5, 21}, {5, 21}, {12, 15}, {11, 5}, {2, 1}, {-3, 1}}, halfWidth),
                            Polyline(p, {{2, 1}, {12, -5}, {13, -13}, {6, -21}, {-5, -21}, {-12, -16}}, halfWidth));
        case 4: return std::min(Polyline(p, {{6, -21}, {6, 21}, {-13, -7}, {14, -7}}, halfWidth), 1e9f);
        case 5:
            return Polyline(p,
                            {{12, 20}, {-9, 20}, {-11, 2}, {0, 4}, {10, 1}, {13, -8}, {9, -18}, {0, -21}, {-12, -17}},
                            halfWidth);
        case 6:
            // A curved stroke joins an oval at its left side; the 9 is the same figure turned by
            // half a circle.
            return std::min(Polyline(p, {{10, 19}, {0, 21}, {-9, 16}, {-13, 4}, {-13, -9}}, halfWidth),
                            Stroke(Ellipse(p, {0, -9}, {12, 11}), halfWidth));
        case 7: return Polyline(p, {{-13, 20}, {13, 20}, {-3, -21}}, halfWidth);
        case 8:
            return std::min(Stroke(Ellipse(p, {0, 11}, {9, 9}), halfWidth),
                            Stroke(Ellipse(p, {0, -9}, {12, 11}), halfWidth));
        default:
            return std::min(Polyline(p, {{-10, -19}, {0, -21}, {9, -16}, {13, -4}, {13, 9}}, halfWidth),
                            Stroke(Ellipse(p, {0, 9}, {12, 11}), halfWidth));
    }
}

PaintedSprite PaintMapDigit(int digit) {
    // 48 pixels at 170 per unit make a digit image about 0.28 units wide. Ink of half width 7.5
    // under white of 4.2 leaves an outline of 3.3.
    PaintedSprite s = Blank("map_digit_" + std::to_string(digit), 48, 64, 170);
    s.image.Draw([digit](Vec2 p) { return DigitDistance(digit, p, 7.5f); }, Solid(kInk));
    s.image.Draw([digit](Vec2 p) { return DigitDistance(digit, p, 4.2f); }, Solid(Color::White()));
    return s;
}

PaintedSprite PaintMapPin() {
    PaintedSprite s = Blank("map_pin", 128, 128, 128);
    PixelImage& img = s.image;
    const Color gold = Color::FromBytes(255, 196, 60), face = Color::FromBytes(70, 130, 235);
    img.Draw([](Vec2 p) { return Ellipse(p, {0, -50}, {44, 12}); }, Solid({0, 0, 0, 0.25f}), 6);
    // Nested discs from large to small: ink 52, gold 48, dark blue 38, blue 35. Each leaves a ring
    // of the one before it visible.
    img.Draw([](Vec2 p) { return Circle(p, {0, 2}, 52); }, Solid(kInk));
    img.Draw(
        [](Vec2 p) {
            return Circle(p, {0, 2}, 48);
        },
        VerticalGradient(Lighten(gold, 0.35f), Darken(gold, 0.25f), 48, -48));
    img.Draw([](Vec2 p) { return Circle(p, {0, 2}, 38); }, Solid(Darken(face, 0.35f)));
    img.Draw([](Vec2 p) { return Circle(p, {0, 3}, 35); }, RadialGradient(Lighten(face, 0.35f), face, {-8, 14}, 40));
    img.Draw([](Vec2 p) { return Ellipse(Rotate(p - Vec2{-14, 22}, -30), {}, {13, 6}); }, Solid({1, 1, 1, 0.45f}), 3);
    return s;
}

PaintedSprite PaintMapLock() {
    PaintedSprite s = Blank("map_lock", 128, 128, 128);
    PixelImage& img = s.image;
    const Color stone = Color::FromBytes(150, 150, 165);
    img.Draw([](Vec2 p) { return Ellipse(p, {0, -50}, {44, 12}); }, Solid({0, 0, 0, 0.25f}), 6);
    // The ground shadow, the ink and the outer disc have the measures of PaintMapPin, so a lock
    // can take a pin's place without shifting.
    img.Draw([](Vec2 p) { return Circle(p, {0, 2}, 52); }, Solid(kInk));
    img.Draw(
        [](Vec2 p) {
            return Circle(p, {0, 2}, 48);
        },
        VerticalGradient(Lighten(stone, 0.3f), Darken(stone, 0.3f), 48, -48));
    // The padlock: a shackle over a body with a keyhole.
    img.Draw(
        [](Vec2 p) {
            // Keeps the ring above y = 6. The body drawn next reaches up to 9, so the cut ends of
            // the shackle are hidden.
            return std::max(Stroke(Circle(p, {0, 8}, 15), 5), -(p.y - 6));
        },
        Solid(Color::FromBytes(60, 60, 76)));
    img.Draw([](Vec2 p) { return RoundedBox(p, {0, -10}, {24, 19}, 6); }, Solid(Color::FromBytes(60, 60, 76)));
    img.Draw(
        [](Vec2 p) {
            return RoundedBox(p, {0, -9}, {20, 15}, 4);
        },
        VerticalGradient(Color::FromBytes(255, 214, 90), Color::FromBytes(214, 150, 30), 6, -24));
    img.Draw(
        [](Vec2 p) {
            return std::min(Circle(p, {0, -6}, 4.5f), Segment(p, {0, -6}, {0, -16}, 2.2f));
        },
        Solid(kInk));
    return s;
}

PaintedSprite PaintMapMarker() {
    PaintedSprite s = Blank("map_marker", 96, 128, 128);
    PixelImage& img = s.image;
    const Color coat = Color::FromBytes(236, 70, 96), skin = Color::FromBytes(255, 214, 170);
    auto body = [](Vec2 p) { return std::min(Ellipse(p, {0, -26}, {28, 30}), Circle(p, {0, 22}, 22)); };
    img.Draw([](Vec2 p) { return Ellipse(p, {0, -58}, {30, 7}); }, Solid({0, 0, 0, 0.3f}), 5);
    img.Draw([&](Vec2 p) { return body(p) - 4; }, Solid(kInk));
    img.Draw(
        [](Vec2 p) {
            return Ellipse(p, {0, -26}, {28, 30});
        },
        VerticalGradient(Lighten(coat, 0.25f), Darken(coat, 0.2f), 4, -56));
    img.Draw([](Vec2 p) { return Circle(p, {0, 22}, 22); }, RadialGradient(Lighten(skin, 0.3f), skin, {-6, 30}, 26));
    // A cap, two eyes and a smile, so the marker reads as the player.
    img.Draw([](Vec2 p) { return std::max(Circle(p, {0, 24}, 23), 30 - p.y); }, Solid(Color::FromBytes(70, 130, 235)));
    img.Draw([](Vec2 p) { return std::min(Circle(p, {-8, 20}, 3.2f), Circle(p, {8, 20}, 3.2f)); }, Solid(kInk));
    img.Draw([](Vec2 p) { return std::max(Stroke(Circle(p, {0, 16}, 8), 1.6f), p.y - 12); }, Solid(kInk));
    return s;
}

PaintedSprite PaintMapGlow() {
    PaintedSprite s = Blank("map_glow", 160, 160, 128);
    s.image.Draw([](Vec2 p) { return p.Length() - 80; },
                 [](Vec2 p) {
                     const float r = p.Length();
                     // A bright band that fades out to both sides.
                     const float ring = Clamp01(1.3f * (1 - std::fabs(r - 58) / 22));
                     // ring is held at 1 within about 5 pixels of r = 58 and falls to 0 at 36 and
                     // 80; squaring it softens both flanks. 80 is also half the image, so the glow
                     // ends at its border.
                     return Color{1.f, 0.93f, 0.45f, ring * ring};
                 });
    return s;
}

PaintedSprite PaintMapDisc() {
    PaintedSprite s = Blank("map_disc", 64, 64, 64);
    s.image.Draw([](Vec2 p) { return Circle(p, {}, 31); }, Solid(Color::White()));
    return s;
}

PaintedSprite PaintMapMeadow() {
    // Same falloff as the particle at twice the radius; with 64 pixels per unit it spans two
    // units.
    PaintedSprite s = Blank("map_meadow", 128, 128, 64);
    s.image.Draw([](Vec2 p) { return p.Length() - 64; },
                 [](Vec2 p) {
                     const float t = Clamp01(1 - p.Length() / 64);
                     return Color{1, 1, 1, t * t * (3 - 2 * t)};
                 });
    return s;
}

PaintedSprite PaintMapHill() {
    PaintedSprite s = Blank("map_hill", 192, 128, 96);
    PixelImage& img = s.image;
    const Color green = Color::FromBytes(96, 176, 82);
    // Only the upper half of the ellipse is used: its centre is at y = -64 and the second term
    // removes everything below -62. The top is at -64 + 110 = 46, where the gradient starts.
    auto hill = [](Vec2 p) { return std::max(Ellipse(p, {0, -64}, {94, 110}), -(p.y + 62)); };
    img.Draw(hill, VerticalGradient(Lighten(green, 0.2f), Darken(green, 0.25f), 46, -64));
    img.Draw([&](Vec2 p) { return std::max(hill(p), -(p.x + 10)); }, Solid({0, 0.1f, 0, 0.16f}));
    img.Draw([](Vec2 p) { return Ellipse(Rotate(p - Vec2{-30, 22}, 20), {}, {26, 8}); }, Solid({1, 1, 1, 0.22f}), 6);
    return s;
}

PaintedSprite PaintMapPond() {
    PaintedSprite s = Blank("map_pond", 192, 128, 96);
    PixelImage& img = s.image;
    img.Draw([](Vec2 p) { return Ellipse(p, {0, 0}, {92, 58}); }, Solid(Color::FromBytes(214, 196, 130)));
    img.Draw(
        [](Vec2 p) {
            return Ellipse(p, {0, 2}, {82, 48});
        },
        RadialGradient(Color::FromBytes(110, 190, 245), Color::FromBytes(48, 128, 210), {-20, 14}, 90));
    img.Draw([](Vec2 p) { return Stroke(Ellipse(p, {-26, 14}, {22, 6}), 1.5f); }, Solid({1, 1, 1, 0.55f}));
    img.Draw([](Vec2 p) { return Stroke(Ellipse(p, {22, -12}, {16, 4}), 1.5f); }, Solid({1, 1, 1, 0.4f}));
    // A lily pad.
    img.Draw(
        [](Vec2 p) {
            // The part taken away is the quarter where x is below 44 and y above 12, which leaves
            // a notch at the pad's upper left.
            return std::max(Circle(p, {44, 12}, 11), -std::max(p.x - 44, -(p.y - 12) * 0.6f));
        },
        Solid(Color::FromBytes(70, 170, 80)));
    return s;
}

PaintedSprite PaintMapBridge() {
    PaintedSprite s = Blank("map_bridge", 112, 176, 128);
    PixelImage& img = s.image;
    const Color wood = Color::FromBytes(170, 112, 60);
    for (int k = -4; k <= 4; ++k) {
        // Nine planks, 19 apart and 16 high, leave gaps of 3 pixels that stay transparent. They
        // reach from y = -84 to 84.
        const float y = static_cast<float>(k) * 19.f;
        img.Draw([y](Vec2 p) { return RoundedBox(p, {0, y}, {46, 8}, 3); }, Solid(Darken(wood, 0.45f)));
        img.Draw(
            [y](Vec2 p) {
                return RoundedBox(p, {0, y + 1}, {44, 6.5f}, 3);
            },
            VerticalGradient(Lighten(wood, 0.2f), wood, y + 7, y - 6));
    }
    // The rails cover 45 to 55 on each side and so hide the plank ends at 46.
    for (float x : {-50.f, 50.f}) {
        img.Draw([x](Vec2 p) { return RoundedBox(p, {x, 0}, {5, 86}, 4); }, Solid(Darken(wood, 0.5f)));
        img.Draw([x](Vec2 p) { return RoundedBox(p, {x, 1}, {3, 84}, 3); }, Solid(Darken(wood, 0.1f)));
    }
    return s;
}

PaintedSprite PaintMapTree() {
    PaintedSprite s = Blank("map_tree", 96, 128, 128);
    PixelImage& img = s.image;
    const Color leaf = Color::FromBytes(58, 150, 70);
    // Four overlapping circles are joined into one crown, so the dark copy grown by 3 outlines the
    // whole and not each circle. The bush is built the same way.
    auto canopy = [](Vec2 p) {
        return std::min(
            {Circle(p, {0, 24}, 30), Circle(p, {-20, 6}, 22), Circle(p, {20, 6}, 22), Circle(p, {0, 2}, 24)});
    };
    img.Draw([](Vec2 p) { return Ellipse(p, {4, -56}, {30, 8}); }, Solid({0, 0, 0, 0.25f}), 5);
    img.Draw([](Vec2 p) { return RoundedBox(p, {0, -36}, {8, 22}, 3); }, Solid(Color::FromBytes(110, 70, 40)));
    img.Draw([&](Vec2 p) { return canopy(p) - 3; }, Solid(Darken(leaf, 0.45f)));
    img.Draw(canopy, VerticalGradient(Lighten(leaf, 0.25f), Darken(leaf, 0.15f), 52, -20));
    img.Draw([](Vec2 p) { return Circle(p, {-10, 32}, 10); }, Solid({1, 1, 1, 0.2f}), 5);
    return s;
}

PaintedSprite PaintMapPine() {
    PaintedSprite s = Blank("map_pine", 96, 128, 128);
    PixelImage& img = s.image;
    const Color needle = Color::FromBytes(34, 112, 78);
    img.Draw([](Vec2 p) { return Ellipse(p, {4, -56}, {26, 7}); }, Solid({0, 0, 0, 0.25f}), 5);
    img.Draw([](Vec2 p) { return RoundedBox(p, {0, -44}, {6, 14}, 2); }, Solid(Color::FromBytes(100, 64, 36)));
    for (int tier = 0; tier < 3; ++tier) {
        // From the bottom up the tiers have their bases at -34, -10 and 14 and half widths of 38,
        // 29 and 20. Each is 44 high but they are only 24 apart, so the next one covers the tip of
        // the last.
        const float base = -34.f + static_cast<float>(tier) * 24.f, half = 38.f - static_cast<float>(tier) * 9.f;
        const std::vector<Vec2> tri{{-half, base}, {half, base}, {0, base + 44}};
        img.Draw([tri](Vec2 p) { return Polygon(p, tri) - 2; }, Solid(Darken(needle, 0.4f)));
        img.Draw([tri](Vec2 p) { return Polygon(p, tri); },
                 VerticalGradient(Lighten(needle, 0.25f), needle, base + 40, base));
    }
    return s;
}

PaintedSprite PaintMapBush() {
    PaintedSprite s = Blank("map_bush", 96, 64, 128);
    PixelImage& img = s.image;
    const Color leaf = Color::FromBytes(80, 168, 76);
    auto shape = [](Vec2 p) {
        return std::min({Circle(p, {-18, -6}, 18), Circle(p, {18, -6}, 18), Circle(p, {0, 4}, 22)});
    };
    img.Draw([&](Vec2 p) { return shape(p) - 2.5f; }, Solid(Darken(leaf, 0.45f)));
    img.Draw(shape, VerticalGradient(Lighten(leaf, 0.25f), Darken(leaf, 0.1f), 26, -24));
    img.Draw(
        [](Vec2 p) {
            return std::min(Circle(p, {-12, 4}, 3.5f), Circle(p, {10, 10}, 3.5f));
        },
        Solid(Color::FromBytes(240, 80, 90)));
    return s;
}

PaintedSprite PaintMapRock() {
    PaintedSprite s = Blank("map_rock", 80, 56, 128);
    PixelImage& img = s.image;
    // Both lower corners lie at y = -20, which gives the rock a flat foot. The outline grows the
    // polygon by 1 and the face shrinks it by 2, so the edge is 3 wide.
    static const std::vector<Vec2> rock{{-34, -20}, {-26, 8}, {-8, 22}, {14, 20}, {32, 2}, {34, -20}};
    img.Draw([](Vec2 p) { return Polygon(p, rock) - 1; }, Solid(Color::FromBytes(70, 70, 84)));
    img.Draw([](Vec2 p) { return Polygon(p, rock) + 2; },
             VerticalGradient(Color::FromBytes(196, 196, 206), Color::FromBytes(128, 128, 142), 20, -20));
    return s;
}

PaintedSprite PaintMapFlowers() {
    PaintedSprite s = Blank("map_flowers", 80, 48, 128);
    PixelImage& img = s.image;
    static const std::array<Vec2, 5> spots{Vec2{-24, -6}, Vec2{-8, 8}, Vec2{8, -10}, Vec2{24, 4}, Vec2{0, -2}};
    static const std::array<Color, 5> colours{Color::FromBytes(255, 240, 120), Color::FromBytes(255, 150, 200),
                                              Color::White(), Color::FromBytes(190, 150, 255),
                                              Color::FromBytes(255, 190, 90)};
    // Spot i takes colour i, so the two arrays need the same length.
    for (std::size_t i = 0; i < spots.size(); ++i) {
        const Vec2 c = spots[i];
        img.Draw([c](Vec2 p) { return Circle(p, c, 6.5f); }, Solid(colours[i]));
        img.Draw([c](Vec2 p) { return Circle(p, c, 2.5f); }, Solid(Color::FromBytes(240, 160, 40)));
    }
    return s;
}

PaintedSprite PaintMapFlag() {
    PaintedSprite s = Blank("map_flag", 160, 176, 128);
    PixelImage& img = s.image;
    const Color wall = Color::FromBytes(226, 214, 196);
    // A little castle at the end of the trail, flying the game's flag.
    auto castle = [](Vec2 p) {
        // The keep reaches from y = -76 to -4 and the towers from -82 to 22, so they stand above
        // it; joined, they share one outline and one gradient.
        const float keep = RoundedBox(p, {0, -40}, {54, 36}, 4);
        const float towers = std::min(RoundedBox(p, {-52, -30}, {20, 52}, 3), RoundedBox(p, {52, -30}, {20, 52}, 3));
        return std::min(keep, towers);
    };
    img.Draw([](Vec2 p) { return Ellipse(p, {0, -82}, {72, 8}); }, Solid({0, 0, 0, 0.25f}), 6);
    img.Draw([&](Vec2 p) { return castle(p) - 3; }, Solid(kInk));
    img.Draw(castle, VerticalGradient(Lighten(wall, 0.3f), Darken(wall, 0.2f), 22, -76));
    for (float x : {-52.f, 52.f}) {
        const std::vector<Vec2> roof{{x - 24, 20}, {x + 24, 20}, {x, 56}};
        img.Draw([roof](Vec2 p) { return Polygon(p, roof) - 2; }, Solid(kInk));
        img.Draw([roof](Vec2 p) { return Polygon(p, roof); }, Solid(Color::FromBytes(70, 130, 235)));
    }
    img.Draw(
        [](Vec2 p) {
            // A corner radius of 16 on a half width of 16 gives the door a round top; the second
            // term cuts off its round bottom at y = -76, the foot of the keep.
            return std::max(RoundedBox(p, {0, -58}, {16, 22}, 16), -(p.y + 76));
        },
        Solid(Color::FromBytes(110, 70, 40)));
    img.Draw([](Vec2 p) { return Segment(p, {0, -4}, {0, 84}, 2.5f); }, Solid(kInk));
    img.Draw(
        [](Vec2 p) {
            // The point is shifted up or down by as much as 4, depending on x, before the plain
            // box is tested, which bends the box into a waving cloth.
            const float wave = 4 * std::sin(p.x * 0.18f);
            return RoundedBox(p - Vec2{0, wave}, {24, 70}, {22, 13}, 3);
        },
        Solid(Color::FromBytes(236, 70, 96)));
    return s;
}

PaintedSprite PaintMapSolidStars(int earned) {
    PaintedSprite s = Blank("map_solidstars_" + std::to_string(earned), 176, 72, 176);
    PixelImage& img = s.image;
    for (int k = 0; k < 3; ++k) {
        const Vec2 c{static_cast<float>(k - 1) * 56.f, k == 1 ? 6.f : -2.f};
        const std::vector<Vec2> star = StarPoints(5, 27, 12, c);
        // Stars fill from the left: with earned = 2 the first two are gold and the third is grey.
        const bool gold = k < earned;
        img.Draw([star](Vec2 p) { return Polygon(p, star) - 3; }, Solid(kInk));
        // Both branches call the same function and so have the same closure type, which the
        // conditional operator needs.
        img.Draw(
            [star](Vec2 p) { return Polygon(p, star); },
            gold
                ? VerticalGradient(Color::FromBytes(255, 236, 120), Color::FromBytes(255, 160, 20), c.y + 26, c.y - 24)
                : VerticalGradient(Color::FromBytes(120, 120, 140), Color::FromBytes(80, 80, 100), c.y + 26, c.y - 24));
    }
    return s;
}

// One recipe for all 29 map pictures: fifteen single ones, four star strips and ten digits. The
// first map sprite asked for paints the whole set.
std::vector<PaintedSprite> PaintMapSprites() {
    std::vector<PaintedSprite> all;
    all.push_back(PaintMapPin());
    all.push_back(PaintMapLock());
    all.push_back(PaintMapMarker());
    all.push_back(PaintMapGlow());
    all.push_back(PaintMapDisc());
    all.push_back(PaintMapMeadow());
    all.push_back(PaintMapHill());
    all.push_back(PaintMapPond());
    all.push_back(PaintMapBridge());
    all.push_back(PaintMapTree());
    all.push_back(PaintMapPine());
    all.push_back(PaintMapBush());
    all.push_back(PaintMapRock());
    all.push_back(PaintMapFlowers());
    all.push_back(PaintMapFlag());
    for (int earned = 0; earned <= 3; ++earned) all.push_back(PaintMapSolidStars(earned));
    for (int digit = 0; digit < 10; ++digit) all.push_back(PaintMapDigit(digit));
    return all;
}

} // namespace
// ---------------------------------------------------------------- end of the level map

// --- the level screen's targets and score bar

PaintedSprite Painter::PaintCheck() {
    PaintedSprite s = Blank("check", 96, 96, 100);
    PixelImage& img = s.image;
    const Color green = Color::FromBytes(70, 200, 90);
    img.Draw([](Vec2 p) { return Circle(p, {0, -3}, 42); }, Solid({0, 0, 0, 0.3f}), 4);
    img.Draw([](Vec2 p) { return Circle(p, {}, 42); }, Solid(Darken(green, 0.45f)));
    img.Draw([](Vec2 p) { return Circle(p, {}, 38); },
             VerticalGradient(Lighten(green, 0.25f), Darken(green, 0.1f), 38, -38));
    auto tick = [](Vec2 p) { return std::min(Segment(p, {-20, 2}, {-6, -14}, 7), Segment(p, {-6, -14}, {22, 16}, 7)); };
    img.Draw([&](Vec2 p) { return tick(p + Vec2{0, 3}); }, Solid(Darken(green, 0.5f).WithAlpha(0.6f)), 2);
    img.Draw(tick, Solid(Color::White()));
    return s;
}

// Where a star will light: the star's outline sunk into the bar.
PaintedSprite Painter::PaintStarSlot() {
    PaintedSprite s = Blank("star_slot", 96, 96, 100);
    PixelImage& img = s.image;
    // Same points, rounding, image size and scale as PaintStar, so a star drawn at the same place
    // covers the slot fully; change both together.
    static const std::vector<Vec2> star = StarPoints(5, 42, 19, {0, 2});
    auto shape = [](Vec2 p) { return Polygon(p, star) - 3; };
    img.Draw(shape, Solid(Color::FromBytes(150, 136, 210)));
    img.Draw([&](Vec2 p) { return shape(p) + 4; },
             VerticalGradient(Color::FromBytes(40, 30, 78), Color::FromBytes(70, 58, 120), 40, -36));
    return s;
}

// The empty bar: a dark groove, nine-sliced along its length.
PaintedSprite Painter::PaintBarTrack() {
    PaintedSprite s = Blank("bar_track", 64, 40, 100, 19);
    PixelImage& img = s.image;
    // A corner of 18 on a half height of 18 makes the ends half circles. The border of 19 leaves
    // 26 of the 64 pixels to stretch along the bar.
    auto groove = [](Vec2 p) { return RoundedBox(p, {}, {30, 18}, 18); };
    img.Draw(groove, Solid(Color::FromBytes(24, 17, 48)));
    // A dark stroke above y = -4 and a light one below y = -6 make the groove look sunk in.
    img.Draw([&](Vec2 p) { return std::max(Stroke(groove(p) + 1.5f, 1.5f), -p.y - 4); }, Solid({0, 0, 0, 0.35f}), 1.5f);
    img.Draw([&](Vec2 p) { return std::max(Stroke(groove(p) + 0.8f, 0.8f), p.y + 6); }, Solid({1, 1, 1, 0.18f}), 1.2f);
    return s;
}

// What the score has filled: a warm gold with a bright band along the top.
PaintedSprite Painter::PaintBarFill() {
    PaintedSprite s = Blank("bar_fill", 64, 40, 100, 17);
    PixelImage& img = s.image;
    // Smaller than the track's 30 x 18 by 2 at each end and by 3 at top and bottom, so when both
    // images are laid over each other at the same size the groove shows around the fill.
    auto body = [](Vec2 p) { return RoundedBox(p, {}, {28, 15}, 15); };
    img.Draw(body, VerticalGradient(Color::FromBytes(255, 226, 96), Color::FromBytes(240, 132, 20), 15, -15));
    img.Draw([](Vec2 p) { return RoundedBox(p, {0, 7}, {20, 4}, 4); }, Solid({1, 1, 1, 0.45f}), 2);
    return s;
}

namespace {

// A recipe for each sprite painted alone, and one for each family painted together.
template <class Paint>
void AddOne(std::vector<Painter::Recipe>& recipes, Paint paint) {
    // Wraps a function that paints one sprite so that it returns a list, the form every recipe
    // has. paint is captured by value because the recipe runs after this call has ended.
    recipes.emplace_back([paint] { return std::vector<PaintedSprite>{paint()}; });
}

void AddPieceRecipes(std::vector<Painter::Recipe>& recipes) {
    // i is copied into the lambda; a reference would point to a loop counter that is gone when the
    // recipe runs. A recipe's place in this list is the number PaintedSheet keeps for it.
    for (int i = 0; i < Painter::kBlockColours; ++i) AddOne(recipes, [i] { return Painter::PaintBlock(i); });
    for (auto paint : {&Painter::PaintRocket, &Painter::PaintBomb, &Painter::PaintPinwheel, &Painter::PaintPanel,
                       &Painter::PaintButton, &Painter::PaintStar, &Painter::PaintCoin, &Painter::PaintHeart,
                       &Painter::PaintCell, &Painter::PaintWhite, &Painter::PaintParticle})
        AddOne(recipes, paint);
    // Each hint is a recipe of its own, so the sheet paints only those pairs of bonus and colour
    // that are really asked for; each one paints its block anew first.
    for (int kind = 0; kind < 3; ++kind)
        for (int i = 0; i < Painter::kBlockColours; ++i) AddOne(recipes, [i, kind] { return PaintHint(i, kind); });
    // the level screen's targets and score bar
    for (auto paint : {&Painter::PaintCheck, &Painter::PaintStarSlot, &Painter::PaintBarTrack, &Painter::PaintBarFill})
        AddOne(recipes, paint);
}

// Functions that already return a list go in directly, while those for one sprite pass through
// AddOne. A family is painted as a whole at the first request for one of its members that is still
// empty.
void AddEffectRecipes(std::vector<Painter::Recipe>& recipes) {
    recipes.emplace_back(&PaintMapSprites); // the level map
    recipes.emplace_back(&PaintObstacles);
    AddOne(recipes, &PaintRocketTrail);
    AddOne(recipes, &PaintBlast);
    for (int i = 0; i < Painter::kBlockColours; ++i) AddOne(recipes, [i] { return PaintPinwheelBlade(i); });
    for (int i = 0; i < Painter::kBlockColours; ++i) AddOne(recipes, [i] { return PaintPinwheelBack(i); });
    AddOne(recipes, &PaintPinwheelHub);
    recipes.emplace_back(&BoosterPainter::PaintAll);
    recipes.emplace_back(&RewardPainter::PaintAll);  // ads and rewards
    recipes.emplace_back(&SatsPainter::PaintAll);    // sats, the lucky wheel
    recipes.emplace_back(&AccountPainter::PaintAll); // the account screens
}

} // namespace

const std::vector<Painter::Recipe>& Painter::Recipes() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid
    // and a recipe keeps its index, which PaintedSheet stores.
    static const std::vector<Recipe> recipes = [] {
        std::vector<Recipe> all;
        AddPieceRecipes(all);
        AddEffectRecipes(all);
        return all;
    }();
    return recipes;
}

// Paints everything at once, in the order of the recipes and without the sheet's bookkeeping;
// sprites that share a name all stay in the list.
std::vector<PaintedSprite> Painter::PaintAll() {
    std::vector<PaintedSprite> all;
    for (const Recipe& recipe : Recipes())
        for (auto& sprite : recipe()) all.push_back(std::move(sprite));
    return all;
}

void Painter::Register(const std::vector<PaintedSprite>& sprites, engine::SpriteCatalog& catalog) {
    for (const auto& sprite : sprites) catalog.Add(sprite.name, sprite.info);
}

} // namespace frontend
