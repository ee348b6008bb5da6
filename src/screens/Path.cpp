/*
 * Turns the list of waypoints into geometry for walking and drawing. PointOnPart does the central
 * work: Sampled strings its points into a polyline, and GetLength adds up the chords between them
 * when the road is curved. Waypoint indices wrap, which gives the first and last curved parts the
 * outer neighbours they need.
 */
#include "screens/Path.h"

#include <algorithm>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"

namespace Zephrane::MapScripts {

using engine::Vec3;

namespace {
// The part lengths of a curve are measured along it with this many chords.
constexpr int kLengthSamples = 24;

// The second remainder handles negative indices: -1 of 5 gives -1, then 4, then 4. The count must
// not be zero.
int Wrap(int index, int count) { return ((index % count) + count) % count; }
} // namespace

int Path::IndexOf(const engine::GameObject* waypoint) const {
    if (!waypoint) return -1;
    for (int i = 0; i < Count(); ++i)
        if (Waypoints[static_cast<std::size_t>(i)].get() == waypoint) return i;
    return -1;
}

Vec3 Path::WaypointPosition(int index) const {
    // An empty list has to return before Wrap, which would divide by zero.
    if (Count() == 0) return {};
    auto* waypoint = Waypoints[static_cast<std::size_t>(Wrap(index, Count()))].get();
    return waypoint ? waypoint->transform().position() : Vec3{};
}

// At t = 0 the sum leaves only p1 and at t = 1 only p2, so neighbouring parts meet exactly at the
// waypoints; p0 and p3 only bend the curve between them.
Vec3 Path::CatmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return (p1 * 2.f + (p2 - p0) * t + (p0 * 2.f - p1 * 5.f + p2 * 4.f - p3) * t2 +
            (p1 * 3.f - p0 - p2 * 3.f + p3) * t3) *
           0.5f;
}

Vec3 Path::PointOnPart(int i, float t) const {
    if (!IsCurved) return Vec3::Lerp(WaypointPosition(i), WaypointPosition(i + 1), t);
    // With 5 waypoints, part 0 uses waypoints 4, 0, 1 and 2, and part 3 uses 2, 3, 4 and 0.
    return CatmullRom(WaypointPosition(i - 1), WaypointPosition(i), WaypointPosition(i + 1), WaypointPosition(i + 2),
                      t);
}

float Path::GetLength(int i) const {
    if (!IsCurved) return Vec3::Distance(WaypointPosition(i), WaypointPosition(i + 1));
    float length = 0;
    Vec3 previous = PointOnPart(i, 0);
    for (int s = 1; s <= kLengthSamples; ++s) {
        const Vec3 next = PointOnPart(i, static_cast<float>(s) / kLengthSamples);
        length += Vec3::Distance(previous, next);
        previous = next;
    }
    return length;
}

std::vector<Vec3> Path::Sampled(int samplesPerPart) const {
    std::vector<Vec3> points;
    if (Count() == 0) return points;
    const int perPart = IsCurved ? std::max(1, samplesPerPart) : 1;
    // No part leads from the last waypoint back to the first. Each part stops short of t = 1, so
    // joints are not doubled, and the final waypoint is added afterwards: 4 waypoints at 10
    // samples give 3 * 10 + 1 = 31 points when curved.
    for (int i = 0; i + 1 < Count(); ++i)
        for (int s = 0; s < perPart; ++s)
            points.push_back(PointOnPart(i, static_cast<float>(s) / static_cast<float>(perPart)));
    points.push_back(WaypointPosition(Count() - 1));
    return points;
}

BW_REGISTER_COMPONENT(Path, "Path") {
    r.Field("Waypoints", &Path::Waypoints);
    r.Field("IsCurved", &Path::IsCurved);
}

} // namespace Zephrane::MapScripts
