// The outline of a radial fill (round timers): it starts at the fill origin,
// turns the right way, and keeps the rectangle's corners square.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "frontend/ImageDrawer.h"

using engine::Rect;
using engine::Vec2;
using frontend::ImageDrawer;

namespace {

// Checks the polygon that RadialOutline builds for a partly filled square: the centre first, then
// points along the edge from the start of the sweep to its end. Each case names the end points and
// the corners in between, and every point after the centre must lie on the edge. A last test makes
// sure a short sweep adds no further corners.
struct RadialCase {
    const char* what;
    float amount;
    // Side where the sweep starts: 0 bottom, 1 right, 2 top, 3 left.
    int origin;
    bool clockwise;
    Vec2 first, last;          // edge points the sweep starts and ends at
    std::vector<Vec2> corners; // corners it must pass through
};

// A 100 x 100 square at the origin: centre (50, 50).
const Rect kSquare{0, 0, 100, 100};

// Y runs up, so clockwise from the bottom goes left: a quarter leaves (50, 0), turns at the corner
// (0, 0) and stops at (0, 50). A full circle ends where it began.
const RadialCase kCases[] = {
    {"quarter clockwise from the bottom reaches the left", 0.25f, 0, true, {50, 0}, {0, 50}, {{0, 0}}},
    {"quarter counter-clockwise from the bottom reaches the right", 0.25f, 0, false, {50, 0}, {100, 50}, {{100, 0}}},
    {"half clockwise from the top ends at the bottom", 0.5f, 2, true, {50, 100}, {50, 0}, {{100, 100}, {100, 0}}},
    {"quarter clockwise from the right", 0.25f, 1, true, {100, 50}, {50, 0}, {{100, 0}}},
    {"quarter clockwise from the left", 0.25f, 3, true, {0, 50}, {50, 100}, {{0, 100}}},
    {"full circle passes every corner", 1.f, 0, true, {50, 0}, {50, 0}, {{0, 0}, {0, 100}, {100, 100}, {100, 0}}},
};

// Allows for rounding in the computed edge points.
bool Near(Vec2 a, Vec2 b) { return std::fabs(a.x - b.x) < 0.01f && std::fabs(a.y - b.y) < 0.01f; }

class RadialFillTest : public ::testing::TestWithParam<RadialCase> {};

TEST_P(RadialFillTest, OutlineRunsFromOriginToAmount) {
    const RadialCase& c = GetParam();
    const std::vector<Vec2> outline = ImageDrawer::RadialOutline(kSquare, c.amount, c.origin, c.clockwise);
    // The centre and two edge points are the least that makes an area; stopping here also keeps
    // the indexing below in range.
    ASSERT_GE(outline.size(), 3u) << c.what;
    EXPECT_TRUE(Near(outline[0], {50, 50})) << c.what;
    EXPECT_TRUE(Near(outline[1], c.first)) << c.what;
    EXPECT_TRUE(Near(outline.back(), c.last)) << c.what;
    for (Vec2 corner : c.corners) {
        bool found = false;
        // Starts at 1 to skip the centre, which is not an edge point.
        for (std::size_t i = 1; i < outline.size(); ++i) found = found || Near(outline[i], corner);
        EXPECT_TRUE(found) << c.what << ": misses the corner " << corner.x << "," << corner.y;
    }
    for (std::size_t i = 1; i < outline.size(); ++i) {
        const Vec2 p = outline[i];
        const bool onEdge = std::fabs(p.x) < 0.01f || std::fabs(p.x - 100) < 0.01f || std::fabs(p.y) < 0.01f ||
                            std::fabs(p.y - 100) < 0.01f;
        EXPECT_TRUE(onEdge) << c.what << ": a point off the edge";
    }
}

INSTANTIATE_TEST_SUITE_P(Sweeps, RadialFillTest, ::testing::ValuesIn(kCases));

TEST(RadialFill, AQuarterDoesNotReachTheOtherCorners) {
    // The cases only demand the corners they list and would not notice extra ones. This sweep may
    // touch (0, 0) alone.
    const auto outline = ImageDrawer::RadialOutline(kSquare, 0.25f, 0, true);
    for (Vec2 corner : {Vec2{0, 100}, Vec2{100, 100}, Vec2{100, 0}})
        for (std::size_t i = 1; i < outline.size(); ++i) EXPECT_FALSE(Near(outline[i], corner));
}

} // namespace
