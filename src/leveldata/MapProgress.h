#pragma once
// The one map progress of a world, shared by the map, the popups and the level
// flow. It reads the world's preferences unless a map tool replaces it.
#include <memory>

#include "engine/WorldSystem.h"
#include "leveldata/IMapProgressManager.h"

namespace Zephrane::MapScripts {

class MapProgress : public engine::WorldSystem {
public:
    explicit MapProgress(engine::World& world);

    static IMapProgressManager& Of(engine::World& world);
    static void Override(engine::World& world, std::unique_ptr<IMapProgressManager> manager);

private:
    std::unique_ptr<IMapProgressManager> manager_;
};

} // namespace Zephrane::MapScripts
