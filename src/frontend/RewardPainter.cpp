#include "frontend/RewardPainter.h"

#include <algorithm>

#include "frontend/Sdf.h"

namespace frontend {
namespace {

using engine::Color;
using engine::Vec2;
using namespace sdf;

PaintedSprite Blank(std::string name, int size) {
    PaintedSprite s{std::move(name), PixelImage(size, size), {}};
    s.info.width = size;
    s.info.height = size;
    s.info.pixelsPerUnit = 100;
    return s;
}

auto Solid(Color c) {
    return [c](Vec2) { return c; };
}

float Triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    auto edge = [&](Vec2 from, Vec2 to) {
        const Vec2 d = to - from;
        const float length = d.Length();
        return ((p.x - from.x) * d.y - (p.y - from.y) * d.x) / length;
    };
    return std::max({edge(a, b), edge(b, c), edge(c, a)});
}

} // namespace

// A white play sign in a dark disc: "watch a video" on the offers' buttons.
PaintedSprite RewardPainter::PaintVideo() {
    PaintedSprite s = Blank("video", 96);
    PixelImage& img = s.image;
    const Color ink = Color::FromBytes(36, 30, 56);
    img.Draw([](Vec2 p) { return Circle(p, {0, -3}, 42); }, Solid({0, 0, 0, 0.3f}), 4);
    img.Draw([](Vec2 p) { return Circle(p, {}, 42); }, Solid(ink));
    img.Draw([](Vec2 p) { return Circle(p, {}, 36); }, Solid(Color::FromBytes(92, 76, 150)));
    img.Draw([](Vec2 p) { return Triangle(p, {-12, 20}, {22, 0}, {-12, -20}) - 3; }, Solid(Color::White()));
    return s;
}

std::vector<PaintedSprite> RewardPainter::PaintAll() {
    std::vector<PaintedSprite> all;
    all.push_back(PaintVideo());
    return all;
}

} // namespace frontend
