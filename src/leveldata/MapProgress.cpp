/*
 * Gives a world its single progress manager: the preferences-backed one from construction on,
 * until Override puts another in its place.
 */
#include "leveldata/MapProgress.h"

#include "engine/World.h"
#include "leveldata/PlayerPrefsMapProgressManager.h"
#include "platform/Preferences.h"

namespace Zephrane::MapScripts {

MapProgress::MapProgress(engine::World& world)
    : engine::WorldSystem(world), manager_(std::make_unique<PlayerPrefsMapProgressManager>(world)) {}

IMapProgressManager& MapProgress::Of(engine::World& world) { return *world.System<MapProgress>().manager_; }

void MapProgress::Override(engine::World& world, std::unique_ptr<IMapProgressManager> manager) {
    // A null manager is ignored because Of dereferences the pointer unchecked. The swap destroys
    // the old manager, so references taken from Of earlier must be fetched again.
    if (manager) world.System<MapProgress>().manager_ = std::move(manager);
}

} // namespace Zephrane::MapScripts
