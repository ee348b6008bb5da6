/*
 * Paints the booster sprites in code, each from signed distance shapes layered back to front:
 * first a grown silhouette in dark ink for many of them, then the fills, then highlights and small
 * parts. A later layer covers an earlier one, so the order of the Draw calls is part of each
 * picture. Shapes are joined with min and cut with max, and y points up from the middle of the
 * image. PaintAll calls the painters with fixed names, sizes and angles and returns the sprites
 * together.
 */
#include "frontend/BoosterPainter.h"

#include <cmath>

#include "frontend/Sdf.h"

namespace frontend {
using engine::Color;
using engine::Vec2;
using namespace sdf;

namespace {

const Color kInk = Color::FromBytes(36, 30, 56);

// Both shades blend towards a target with the colour's own alpha, so t never changes how opaque it
// is.
Color Lighten(Color c, float t) { return Color::Lerp(c, Color{1, 1, 1, c.a}, t); }
Color Darken(Color c, float t) { return Color::Lerp(c, Color{0, 0, 0, c.a}, t); }
auto Solid(Color c) {
    return [c](Vec2) { return c; };
}
// Blends by height and holds the end colours beyond the two limits. With yTop 30 and yBottom -46,
// y = -8 gives 38 / 76, an even mix. The limits must differ, or this divides by zero.
auto Vertical(Color top, Color bottom, float yTop, float yBottom) {
    return [=](Vec2 p) { return Color::Lerp(top, bottom, engine::Mathf::Clamp01((yTop - p.y) / (yTop - yBottom))); };
}

PaintedSprite Blank(const char* name, int width, int height, float pixelsPerUnit) {
    PaintedSprite s{name, PixelImage(width, height), {}};
    s.info.width = width;
    s.info.height = height;
    s.info.pixelsPerUnit = pixelsPerUnit;
    return s;
}

} // namespace

// A mallet lying along x, its head at the left end; `at` is the head's middle.
PaintedSprite BoosterPainter::PaintHammer(const char* name, int width, int height, Vec2 at, float degrees, float k) {
    PaintedSprite s = Blank(name, width, height, 128);
    // Takes a picture point into the mallet's own axes by undoing the shift, the scale and the
    // turn, so the parts below are laid out once for every pose. Distances come out in mallet
    // units, which is why the outline is divided by k: at 0.78, 3.5 pixels are about 4.5 units. k
    // must not be zero.
    auto Local = [k](Vec2 p, Vec2 centre, float turn) { return Rotate((p - centre) / k, -turn); };
    PixelImage& img = s.image;
    const Color wood = Color::FromBytes(196, 134, 74), steel = Color::FromBytes(150, 160, 184);
    // Runs from x = 10 to 114. It starts inside the head, which ends at x = 20, so no gap shows at
    // the joint.
    auto handle = [=](Vec2 p) { return RoundedBox(Local(p, at, degrees), {62, 0}, {52, 8}, 7); };
    auto head = [=](Vec2 p) { return RoundedBox(Local(p, at, degrees), {0, 0}, {20, 34}, 6); };
    auto whole = [&](Vec2 p) { return std::min(handle(p), head(p)); };
    img.Draw([&](Vec2 p) { return whole(p) - 3.5f / k; }, Solid(kInk));
    img.Draw(handle, Solid(wood));
    img.Draw(
        [=](Vec2 p) {
            return RoundedBox(Local(p, at, degrees), {62, 3}, {50, 3}, 3);
        },
        Solid(Lighten(wood, 0.3f)));
    img.Draw(head, Solid(Darken(steel, 0.1f)));
    img.Draw(
        [=](Vec2 p) {
            return RoundedBox(Local(p, at, degrees), {-6, 8}, {10, 22}, 4);
        },
        Solid(Lighten(steel, 0.4f)));
    img.Draw(
        [=](Vec2 p) {
            return RoundedBox(Local(p, at, degrees), {0, 0}, {22, 6}, 2);
        },
        Solid(Darken(steel, 0.35f)));
    return s;
}

// A torpedo pointing along `degrees` (0: to the right), with a propeller and fins.
PaintedSprite BoosterPainter::PaintTorpedo(const char* name, int width, int height, float degrees) {
    PaintedSprite s = Blank(name, width, height, 128);
    PixelImage& img = s.image;
    const Color hull = Color::FromBytes(84, 110, 156), stripe = Color::FromBytes(250, 200, 60);
    // Fits the torpedo to a picture twice as wide as it is high: 192 by 96 gives 1, and 128 by 128
    // gives two thirds.
    const float k = static_cast<float>(std::min(width, height * 2)) / 192.f;
    auto at = [=](Vec2 p) { return Rotate(p, -degrees) / k; };
    // The front point lies inside the hull, whose tail reaches x = -62, so fins and hull join into
    // one outline.
    static const std::vector<Vec2> fins{{-52, 0}, {-74, 26}, {-80, 26}, {-72, 0}, {-80, -26}, {-74, -26}};
    auto body = [=](Vec2 p) { return std::min(Ellipse(at(p), {4, 0}, {66, 22}), Polygon(at(p), fins) - 2); };
    img.Draw([&](Vec2 p) { return body(p) - 3.5f / k; }, Solid(kInk));
    // Shaded by height in the torpedo's own axes, from 22 at the top to -22 below, so the light
    // side turns with the hull; Vertical would stay fixed to the picture.
    img.Draw(body, [=](Vec2 p) {
        const Vec2 q = at(p);
        return Color::Lerp(Lighten(hull, 0.35f), Darken(hull, 0.25f), engine::Mathf::Clamp01((22 - q.y) / 44));
    });
    img.Draw(
        [=](Vec2 p) {
            // The hull cut to x = 25 to 35, so the stripe's ends follow the hull's curve.
            return std::max(Ellipse(at(p), {4, 0}, {66, 22}), std::fabs(at(p).x - 30) - 5);
        },
        Solid(stripe));
    img.Draw([=](Vec2 p) { return Circle(at(p), {-10, 4}, 7); }, Solid(Lighten(hull, 0.7f)));
    img.Draw([=](Vec2 p) { return RoundedBox(at(p), {-84, 0}, {4, 14}, 2); }, Solid(Color::FromBytes(230, 180, 70)));
    return s;
}

// A big copper pot falling bottom first, its lid rattling on top.
PaintedSprite BoosterPainter::PaintPot(const char* name) {
    PaintedSprite s = Blank(name, 128, 128, 128);
    PixelImage& img = s.image;
    const Color copper = Color::FromBytes(214, 112, 58);
    auto belly = [](Vec2 p) { return RoundedBox(p, {0, -8}, {44, 38}, 20); };
    auto rim = [](Vec2 p) { return RoundedBox(p, {0, 30}, {52, 7}, 5); };
    auto handles = [](Vec2 p) {
        return std::min(Stroke(Circle(p, {-52, 6}, 10), 3.5f), Stroke(Circle(p, {52, 6}, 10), 3.5f));
    };
    img.Draw([&](Vec2 p) { return std::min({belly(p), rim(p), handles(p)}) - 3.5f; }, Solid(kInk));
    // Painted before the belly, which covers the inner edge of each ring, so the handles seem to
    // come from behind the pot.
    img.Draw(handles, Solid(Darken(copper, 0.3f)));
    // The limits 30 and -46 are the belly's top and bottom; move them along with its box.
    img.Draw(belly, Vertical(Lighten(copper, 0.25f), Darken(copper, 0.3f), 30, -46));
    img.Draw(rim, Solid(Lighten(copper, 0.35f)));
    img.Draw([](Vec2 p) { return RoundedBox(p, {-20, -4}, {6, 22}, 6); }, Solid({1, 1, 1, 0.35f}), 3);
    img.Draw([](Vec2 p) { return Ellipse(p, {0, 44}, {34, 9}); }, Solid(Color::FromBytes(120, 126, 140)));
    img.Draw([](Vec2 p) { return Circle(p, {0, 54}, 6); }, Solid(Color::FromBytes(70, 74, 90)));
    return s;
}

// Two curved arrows chasing each other round a ring of coloured dots.
PaintedSprite BoosterPainter::PaintShuffle() {
    PaintedSprite s = Blank("booster_shuffle", 128, 128, 128);
    PixelImage& img = s.image;
    const Color dots[] = {Color{0.91f, 0.27f, 0.27f}, Color{0.30f, 0.76f, 0.33f}, Color{0.20f, 0.52f, 0.96f},
                          Color{1.00f, 0.80f, 0.16f}};
    auto arc = [](Vec2 p, float from) {
        const float a = std::atan2(p.y, p.x) * engine::Mathf::Rad2Deg;
        // Adding 720 keeps the value positive before fmod, as atan2 can give down to -180. For
        // from = 200, an angle of -100 becomes 420, then 60, which is on the arc.
        const float rel = std::fmod(a - from + 720.f, 360.f);
        // The 1000 is simply far outside. It also cuts the ends off straight: the ink grown by 3
        // shows along the arc's sides but not past its ends.
        return rel < 140 ? Stroke(Circle(p, {0, 0}, 40), 7) : 1000.f;
    };
    for (float from : {20.f, 200.f}) {
        img.Draw([&](Vec2 p) { return arc(p, from) - 3; }, Solid(kInk));
        img.Draw([&](Vec2 p) { return arc(p, from); }, Solid({1, 1, 1}));
        // This is the middle of the arrowhead's base, not its point. The point lies 18 further
        // along the direction of travel, and the base reaches 16 to either side across the ring.
        const Vec2 tip = Rotate({40, 0}, from + 150);
        const std::vector<Vec2> head{tip + Rotate({0, 18}, from + 150), tip + Rotate({-16, 0}, from + 150),
                                     tip + Rotate({16, 0}, from + 150)};
        img.Draw([&](Vec2 p) { return Polygon(p, head) - 3; }, Solid(kInk));
        img.Draw([&](Vec2 p) { return Polygon(p, head); }, Solid({1, 1, 1}));
    }
    for (int i = 0; i < 4; ++i) {
        // Neighbouring centres are about 19.8 apart, so the ink discs of radius 10 just meet while
        // the coloured ones of radius 8 stay separate.
        const Vec2 c = Rotate({0, 14}, 90.f * static_cast<float>(i));
        img.Draw([c](Vec2 p) { return Circle(p, c, 10); }, Solid(kInk));
        img.Draw([c](Vec2 p) { return Circle(p, c, 8); }, Solid(dots[i]));
    }
    return s;
}

PaintedSprite BoosterPainter::PaintLock() {
    PaintedSprite s = Blank("lock", 128, 128, 128);
    PixelImage& img = s.image;
    const Color gold = Color::FromBytes(236, 186, 64);
    // Keeps the ring only above y = 8. The body's ink reaches up to y = 12 and is drawn later, so
    // it hides the cut ends.
    img.Draw([](Vec2 p) { return std::max(Stroke(Circle(p, {0, 12}, 24), 7), -(p.y - 8)); }, Solid(kInk), 1);
    img.Draw(
        [](Vec2 p) {
            return std::max(Stroke(Circle(p, {0, 12}, 24), 4), -(p.y - 8));
        },
        Solid(Color::FromBytes(170, 176, 196)));
    img.Draw([](Vec2 p) { return RoundedBox(p, {0, -18}, {38, 30}, 8); }, Solid(kInk));
    img.Draw(
        [](Vec2 p) {
            // Each half size is 4 less than the ink box's, which leaves an even border; the
            // gradient limits 8 and -44 are this box's top and bottom.
            return RoundedBox(p, {0, -18}, {34, 26}, 6);
        },
        Vertical(Lighten(gold, 0.3f), Darken(gold, 0.2f), 8, -44));
    img.Draw([](Vec2 p) { return std::min(Circle(p, {0, -12}, 7), RoundedBox(p, {0, -24}, {3, 10}, 2)); }, Solid(kInk));
    return s;
}

PaintedSprite BoosterPainter::PaintBadge() {
    PaintedSprite s = Blank("badge", 64, 64, 128);
    s.image.Draw([](Vec2 p) { return Circle(p, {0, 0}, 29); }, Solid({1, 1, 1}));
    // A radius 4 smaller than the white disc's leaves a white rim.
    s.image.Draw([](Vec2 p) { return Circle(p, {0, 0}, 25); }, Solid(Color::FromBytes(226, 64, 92)));
    return s;
}

PaintedSprite BoosterPainter::PaintSelectionRing() {
    PaintedSprite s = Blank("selection_ring", 128, 128, 128);
    // The wide, half transparent band goes under the narrower opaque line on the same path, so it
    // shows as a glow on both sides.
    s.image.Draw(
        [](Vec2 p) {
            return Stroke(RoundedBox(p, {0, 0}, {56, 56}, 16), 8);
        },
        Solid({1, 0.86f, 0.3f, 0.45f}), 6);
    s.image.Draw([](Vec2 p) { return Stroke(RoundedBox(p, {0, 0}, {56, 56}, 16), 4); }, Solid({1, 0.9f, 0.35f}));
    return s;
}

// The tutorial's pointing hand: a fingertip at the top of the picture.
PaintedSprite BoosterPainter::PaintFinger() {
    PaintedSprite s = Blank("finger", 128, 128, 128);
    PixelImage& img = s.image;
    const Color skin = Color::FromBytes(255, 214, 178);
    // The three boxes overlap, so their union has one outline with no ink between finger and palm.
    // It spans y = -52 to 62, the limits of the gradient below.
    auto hand = [](Vec2 p) {
        return std::min({RoundedBox(p, {-4, 30}, {11, 32}, 11), RoundedBox(p, {4, -22}, {32, 30}, 16),
                         RoundedBox(p, {24, 0}, {10, 16}, 10)});
    };
    img.Draw([&](Vec2 p) { return hand(p) - 4; }, Solid(kInk));
    img.Draw(hand, Vertical(Lighten(skin, 0.2f), Darken(skin, 0.12f), 62, -52));
    img.Draw([](Vec2 p) { return RoundedBox(p, {-4, 50}, {6, 6}, 5); }, Solid({1, 1, 1, 0.7f}));
    return s;
}

std::vector<PaintedSprite> BoosterPainter::PaintAll() {
    std::vector<PaintedSprite> all;
    // At this scale and turn the handle ends near (41, -41), inside a picture that reaches 64 from
    // its middle.
    all.push_back(PaintHammer("booster_hammer", 128, 128, {-22, 22}, -45, 0.78f));
    all.push_back(PaintHammer("hammer_effect", 256, 128, {-90, 0}, 0, 1.f));
    all.push_back(PaintTorpedo("booster_torpedo", 128, 128, 30));
    all.push_back(PaintTorpedo("torpedo", 192, 96, 0));
    all.push_back(PaintPot("booster_pot"));
    // The same pixels as the icon under a second name, whereas the two hammers and the two
    // torpedoes differ in size and angle.
    all.push_back(PaintPot("pot"));
    all.push_back(PaintShuffle());
    all.push_back(PaintLock());
    all.push_back(PaintBadge());
    all.push_back(PaintSelectionRing());
    all.push_back(PaintFinger());
    return all;
}

} // namespace frontend
