#pragma once
// Dresses a generated map so it reads as a journey: meadows and hills, a river
// with a bridge where the trail crosses it, a pond, trees, bushes, rocks and
// flowers beside the trail, the trail itself and a flag at its end. Every
// placement comes from a fixed hash of its spot, so the map looks the same on
// every visit.
#include <vector>

#include "engine/Math.h"

namespace engine {
class GameObject;
}

namespace Zephrane::MapScripts {

class MapRoute;
class Path;

class MapScenery {
public:
    static void Paint(engine::GameObject& map, const Path& path, const MapRoute& route);

private:
    MapScenery(engine::GameObject& root, const std::vector<engine::Vec3>& trail, const MapRoute& route)
        : root_(root), trail_(trail), route_(route) {}

    void Meadows();
    void Hills();
    void Rivers();
    void River(float y);
    void Ponds();
    void Trail();
    void Plants();
    void JourneyEnd();

    void Band(const char* name, const std::vector<engine::Vec3>& points, float width, engine::Color colour,
              const char* layer, int order);
    engine::GameObject& Sprite(const char* name, const char* sprite, engine::Vec3 position, float scale,
                               engine::Color color, const char* layer, int order);
    float DistanceToTrail(engine::Vec2 point) const;
    bool NearWater(engine::Vec2 point) const;

    engine::GameObject& root_;
    const std::vector<engine::Vec3>& trail_;
    const MapRoute& route_;
    std::vector<float> rivers_; // the heights the rivers cross the map at
    std::vector<engine::Vec2> ponds_;
};

} // namespace Zephrane::MapScripts
