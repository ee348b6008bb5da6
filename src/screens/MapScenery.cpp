/*
 * Paints the decoration of a generated map as sprites and lines under one "Scenery" object. Paint
 * samples the path into a list of points and runs the painters in a fixed order: ground, water,
 * trail, plants, flag. Rivers and Ponds record where they put water, and Plants reads those
 * records and the trail points to stay clear of both, so it must come after them. Sizes and places
 * vary through Hash, which depends on its arguments alone, so the same route is painted the same
 * way each time.
 */
#include "screens/MapScenery.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/GameObject.h"
#include "engine/LineRenderer.h"
#include "engine/SpriteRenderer.h"
#include "engine/World.h"
#include "screens/MapRoute.h"
#include "screens/Path.h"

namespace Zephrane::MapScripts {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

namespace {
// A fixed pseudo-random value in 0..1 for a spot and a purpose.
float Hash(int x, int y, int salt) {
    // Unsigned arithmetic wraps on overflow, which is well defined, and the casts also take
    // negative coordinates. The low 24 bits fit a float exactly, so the result runs from 0 to 1,
    // both included.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(salt) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

constexpr int kTrailSamples = 14; // points per part of the trail's curve
constexpr float kRiverWaves = 0.35f;
constexpr int kLevelsBetweenRivers = 6;

float RiverOffset(float x) { return kRiverWaves * std::sin(x * 1.3f) + 0.12f * std::sin(x * 3.1f + 1.f); }
} // namespace

void MapScenery::Paint(engine::GameObject& map, const Path& path, const MapRoute& route) {
    auto& root = map.world().CreateGameObject("Scenery", &map);
    const std::vector<Vec3> trail = path.Sampled(kTrailSamples);
    MapScenery scenery(root, trail, route);
    scenery.Meadows();
    scenery.Hills();
    scenery.Rivers();
    scenery.Ponds();
    scenery.Trail();
    scenery.Plants();
    scenery.JourneyEnd();
}

engine::GameObject& MapScenery::Sprite(const char* name, const char* sprite, Vec3 position, float scale, Color color,
                                       const char* layer, int order) {
    auto& object = root_.world().CreateGameObject(name, &root_);
    object.transform().SetPosition(position);
    object.transform().localScale = {scale, scale, 1};
    auto& renderer = object.AddComponent<engine::SpriteRenderer>();
    renderer.sprite = sprite;
    renderer.color = color;
    renderer.sortingLayerName = layer;
    renderer.sortingOrder = order;
    return object;
}

// Measures to the segments, not just to their points. h is the nearest spot along a segment, held
// to its ends: on (0,0) to (2,0), the point (3,1) gives 1.5, clamped to 1, and a distance of about
// 1.41. A zero-length segment counts as a point, and with fewer than two points the result is the
// largest float.
float MapScenery::DistanceToTrail(Vec2 point) const {
    float best = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i + 1 < trail_.size(); ++i) {
        const Vec2 a = trail_[i].xy(), b = trail_[i + 1].xy();
        const Vec2 ab = b - a, ap = point - a;
        const float lengthSq = Vec2::Dot(ab, ab);
        const float h = lengthSq > 0 ? std::clamp(Vec2::Dot(ap, ab) / lengthSq, 0.f, 1.f) : 0.f;
        best = std::min(best, (ap - ab * h).Length());
    }
    return best;
}

// River distance is measured straight up or down at the point's x. The bank reaches 0.525 from the
// river's line, so 0.75 leaves a little room beyond it.
bool MapScenery::NearWater(Vec2 p) const {
    for (float y : rivers_)
        if (std::fabs(p.y - (y + RiverOffset(p.x))) < 0.75f) return true;
    for (Vec2 pond : ponds_)
        if ((p - pond).Length() < 1.3f) return true;
    return false;
}

// Soft lighter and darker patches, so the grass is not one flat colour.
void MapScenery::Meadows() {
    const engine::Rect& b = route_.bounds;
    int n = 0;
    // n numbers the patches and is the key for Hash, which takes whole numbers. The loop may run
    // up to one unit past the top so the upper edge gets cover too.
    for (float y = b.y; y < b.yMax() + 1; y += 1.7f, ++n) {
        const float x = (Hash(n, 1, 11) - 0.5f) * 6.f;
        const bool light = Hash(n, 2, 11) > 0.4f;
        const Color tint = light ? Color::FromBytes(156, 214, 104, 150) : Color::FromBytes(70, 150, 70, 120);
        Sprite("Meadow", "map_meadow", {x, y, 0}, 2.2f + 1.8f * Hash(n, 3, 11), tint, "Background", 0);
    }
}

// Rolling hills along both edges of the map.
void MapScenery::Hills() {
    const engine::Rect& b = route_.bounds;
    int n = 0;
    for (float y = b.y + 1.f; y < b.yMax(); y += 2.9f, ++n) {
        const float side = n % 2 == 0 ? -1.f : 1.f;
        const float x = side * (MapRoute::kHalfWidth - 0.2f + 0.4f * Hash(n, 0, 21));
        auto& hill = Sprite("Hill", "map_hill", {x, y + Hash(n, 1, 21), 0}, 1.4f + 0.7f * Hash(n, 2, 21),
                            Color::White(), "Background", 1);
        hill.GetComponent<engine::SpriteRenderer>()->flipX = side > 0;
    }
}

// A river crosses the map between the second and the third level and again
// every few levels after, each with a bridge where the trail meets it.
void MapScenery::Rivers() {
    // Lead-in and lead-out are not levels. The cast comes before the subtraction, so an empty
    // route gives -2 and no river instead of wrapping.
    const int levels = static_cast<int>(route_.waypoints.size()) - 2;
    // Rivers follow levels 2, 8, 14 and so on. The first needs at least three levels and lies at y
    // 0, halfway between -1.2 and 1.2.
    for (int after = 2; after + 1 <= levels; after += kLevelsBetweenRivers)
        River((route_.LevelPosition(after).y + route_.LevelPosition(after + 1).y) / 2);
}

void MapScenery::River(float riverY) {
    rivers_.push_back(riverY);
    std::vector<Vec3> course;
    // The course runs past both edges so its ends stay out of the map.
    for (float x = -MapRoute::kHalfWidth - 0.6f; x <= MapRoute::kHalfWidth + 0.6f; x += 0.15f)
        course.push_back({x, riverY + RiverOffset(x), 0});
    auto addBand = [&](const char* name, float width, Color colour, int order) {
        Band(name, course, width, colour, "Background", order);
    };
    addBand("RiverBank", 1.05f, Color::FromBytes(214, 196, 130), 2);
    addBand("River", 0.8f, Color::FromBytes(64, 148, 222), 3);
    addBand("RiverShine", 0.22f, Color::FromBytes(118, 186, 240), 4);

    // The bridge: where the trail crosses the river's line, turned along the trail.
    for (std::size_t i = 0; i + 1 < trail_.size(); ++i) {
        const Vec3 a = trail_[i], b = trail_[i + 1];
        const float da = a.y - (riverY + RiverOffset(a.x)), db = b.y - (riverY + RiverOffset(b.x));
        // Both ends lie on the same side of the river: no crossing here. Past this test the signs
        // differ, so da - db is not zero; da -0.3 and db 0.1 give t 0.75, three quarters along the
        // piece.
        if ((da <= 0) == (db <= 0)) continue;
        const float t = da / (da - db);
        const Vec3 at = Vec3::Lerp(a, b, t);
        auto& bridge = Sprite("Bridge", "map_bridge", at, 1.f, Color::White(), "Board", 3);
        const Vec3 d = b - a;
        // A trail going straight up has an angle of 90 degrees and leaves the picture unturned.
        bridge.transform().localRotation = std::atan2(d.y, d.x) * engine::Mathf::Rad2Deg - 90.f;
        break;
    }
}

// Ponds beside the trail, on the side away from it, a few levels apart.
void MapScenery::Ponds() {
    const int levels = static_cast<int>(route_.waypoints.size()) - 2;
    // Levels 4, 10, 16 and so on, which keeps the ponds between the rivers after levels 2, 8 and
    // 14.
    for (int near = 4; near <= levels; near += kLevelsBetweenRivers) {
        const Vec3 level = route_.LevelPosition(near);
        const Vec2 pond{level.x > 0 ? -2.3f : 2.3f, level.y + 0.6f};
        ponds_.push_back(pond);
        Sprite("Pond", "map_pond", pond, 1.f, Color::White(), "Background", 3);
    }
}

// The trail: a dark edge, the sandy way, and lighter dashes down its middle.
void MapScenery::Trail() {
    auto addLine = [&](const char* name, float width, Color colour, int order) {
        Band(name, trail_, width, colour, "Board", order);
    };
    addLine("TrailEdge", 0.74f, Color::FromBytes(122, 84, 46), 0);
    addLine("Trail", 0.56f, Color::FromBytes(236, 204, 142), 1);

    // Dashes every so often along the middle.
    constexpr float kDashGap = 0.42f;
    // Both count distance from the start of the trail, not of a segment, so the gaps stay even
    // across joints. With pieces 0.3 long, dashes fall at 0.21 and 0.63: the first piece gets one,
    // the second none, the third one.
    float walked = 0, nextDash = kDashGap / 2;
    for (std::size_t i = 0; i + 1 < trail_.size(); ++i) {
        const Vec3 from = trail_[i], to = trail_[i + 1];
        const float length = Vec3::Distance(from, to);
        for (; length > 0 && nextDash <= walked + length; nextDash += kDashGap) {
            Sprite("Dash", "map_disc", Vec3::Lerp(from, to, (nextDash - walked) / length), 0.13f,
                   Color::FromBytes(250, 232, 190), "Board", 2);
        }
        walked += length;
    }
}

// A wide line with a round dab on every point, so its bends have no gaps
// between the straight pieces the line is drawn with.
void MapScenery::Band(const char* name, const std::vector<Vec3>& points, float width, Color colour, const char* layer,
                      int order) {
    auto& object = root_.world().CreateGameObject(name, &root_);
    auto& line = object.AddComponent<engine::LineRenderer>();
    line.positions = points;
    line.startWidth = line.endWidth = width;
    line.startColor = line.endColor = colour;
    line.sortingLayerName = layer;
    line.sortingOrder = order;
    for (const Vec3& p : points) {
        auto& dab = root_.world().CreateGameObject("Joint", &object);
        dab.transform().SetPosition(p);
        dab.transform().localScale = {width, width, 1};
        auto& renderer = dab.AddComponent<engine::SpriteRenderer>();
        renderer.sprite = "map_disc";
        renderer.color = colour;
        renderer.sortingLayerName = layer;
        renderer.sortingOrder = order;
    }
}

// Trees, bushes, rocks and flowers on a loose grid, kept off the trail and the water.
void MapScenery::Plants() {
    const engine::Rect& b = route_.bounds;
    const float cell = 0.85f;
    int row = 0;
    for (float y = b.y + 0.3f; y < b.yMax(); y += cell, ++row) {
        int column = 0;
        // row and column count skipped cells too, which keeps each cell's Hash values its own.
        for (float x = -MapRoute::kHalfWidth + 0.25f; x < MapRoute::kHalfWidth; x += cell, ++column) {
            const float chance = Hash(column, row, 31);
            if (chance < 0.38f) continue;
            const Vec2 at{x + (Hash(column, row, 32) - 0.5f) * 0.6f, y + (Hash(column, row, 33) - 0.5f) * 0.6f};
            const float clearance = DistanceToTrail(at);
            if (clearance < 0.85f || NearWater(at)) continue;
            const float kind = Hash(column, row, 34);
            // Depth: lower on the screen is nearer, so it draws over what stands behind it.
            const int order = 500 - static_cast<int>(at.y * 10);
            const float size = 0.8f + 0.35f * Hash(column, row, 35);
            // The limits are cumulative: about 34% of the planted spots get a tree, 22% a pine,
            // 18% a bush, 12% a rock and the rest flowers.
            if (kind < 0.34f) Sprite("Tree", "map_tree", at, size, Color::White(), "Default", order);
            else if (kind < 0.56f) Sprite("Pine", "map_pine", at, size, Color::White(), "Default", order);
            else if (kind < 0.74f) Sprite("Bush", "map_bush", at, size * 0.8f, Color::White(), "Default", order);
            else if (kind < 0.86f) Sprite("Rock", "map_rock", at, size * 0.7f, Color::White(), "Default", order);
            else Sprite("Flowers", "map_flowers", at, size * 0.8f, Color::White(), "Background", 5);
        }
    }
}

void MapScenery::JourneyEnd() {
    if (route_.waypoints.empty()) return;
    // Order 600 draws the flag over the plants in its layer: the lowest of them, at about y -6.4,
    // get 564.
    Sprite("Flag", "map_flag", route_.waypoints.back() + Vec3{0, 0.35f, 0}, 1.f, Color::White(), "Default", 600);
}

} // namespace Zephrane::MapScripts
