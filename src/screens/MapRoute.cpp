#include "screens/MapRoute.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"

namespace Zephrane::MapScripts {

using engine::Vec3;

engine::Vec3 MapRoute::LevelPosition(int number) const {
    // The swing changes phase a little faster than once per level, so no two
    // neighbouring stops line up and the trail reads as a meandering walk.
    const float k = static_cast<float>(number - 1);
    return {kSwing * std::sin(k * 1.05f + 0.35f), kFirstLevelY + k * kSpacing, 0};
}

MapRoute MapRoute::Layout(int levelCount) {
    MapRoute route;
    const int count = std::max(levelCount, 1);
    route.waypoints.push_back(route.LevelPosition(1) + Vec3{-0.9f, -2.6f, 0});
    for (int number = 1; number <= count; ++number) route.waypoints.push_back(route.LevelPosition(number));
    const Vec3 last = route.LevelPosition(count);
    route.waypoints.push_back(last + Vec3{last.x > 0 ? -1.2f : 1.2f, kSpacing, 0});

    // From a screen below the first level to room for the journey's end above the last.
    const float screenHeight = engine::Camera::kScreenHeight / 100.f;
    const float bottom = kFirstLevelY - 2.8f;
    const float top = std::max(last.y + kSpacing + 2.6f, bottom + screenHeight);
    route.bounds = {-kHalfWidth, bottom, 2 * kHalfWidth, top - bottom};
    return route;
}

} // namespace Zephrane::MapScripts
