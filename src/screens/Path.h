#pragma once
// The road the marker walks: an ordered list of waypoints, joined by straight
// parts or, when curved, by Catmull-Rom segments through the four waypoints
// around each part (indices wrap around the list).
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace Zephrane::MapScripts {

class Path : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> Waypoints;
    bool IsCurved = false;

    int Count() const { return static_cast<int>(Waypoints.size()); }
    // Index of a waypoint in the list, -1 when it is not on this path.
    int IndexOf(const engine::GameObject* waypoint) const;
    engine::Vec3 WaypointPosition(int index) const;
    // Length of the part from waypoint i to i + 1 (along the curve when curved).
    float GetLength(int i) const;
    // The point at t (0..1) on the part from waypoint i to i + 1.
    engine::Vec3 PointOnPart(int i, float t) const;
    // The whole road as a polyline, samplesPerPart points per part, for drawing.
    std::vector<engine::Vec3> Sampled(int samplesPerPart) const;

    static engine::Vec3 CatmullRom(engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2, engine::Vec3 p3, float t);
};

} // namespace Zephrane::MapScripts
