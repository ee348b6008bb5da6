/*
 * Adds up the stars stored for each level and writes the sum once into the text component on its
 * own object, if there is one.
 */
#include "screens/StoredStarsCount.h"

#include "engine/ComponentRegistry.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "leveldata/MapProgress.h"

namespace Zephrane::MapScripts {

int StoredStarsCount::Total(engine::World& world) {
    IMapProgressManager& progress = MapProgress::Of(world);
    int total = 0;
    // Levels count from 1, so a last level of 0 gives 0.
    for (int32_t level = 1; level <= progress.GetLastLevel(); ++level) total += progress.LoadLevelStarsCount(level);
    return total;
}

void StoredStarsCount::Start() {
    if (auto* label = GetComponent<engine::Text>()) label->text = std::to_string(Total(world()));
}

BW_REGISTER_COMPONENT(StoredStarsCount, "StoredStarsCount") {}

} // namespace Zephrane::MapScripts
