#pragma once
// Where a generated map puts its road: a winding trail up the screen with one
// stop per level, a short lead-in below the first level and a lead-out above
// the last (so the curve through every level bends smoothly), and the world
// rectangle the map covers.
#include <vector>

#include "engine/Math.h"

namespace Zephrane::MapScripts {

class MapRoute {
public:
    static constexpr float kSpacing = 2.4f; // height between two levels
    static constexpr float kSwing = 1.75f;  // how far the trail swings left and right
    static constexpr float kFirstLevelY = -3.6f;
    static constexpr float kHalfWidth = 3.6f; // the map is one screen wide

    std::vector<engine::Vec3> waypoints; // lead-in, level 1 … level n, lead-out
    engine::Rect bounds;

    static MapRoute Layout(int levelCount);
    // Index in waypoints of the stop of a level (1-based).
    int PinWaypoint(int number) const { return number; }
    engine::Vec3 LevelPosition(int number) const;
};

} // namespace Zephrane::MapScripts
