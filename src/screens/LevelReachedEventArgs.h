#pragma once
// What the map's level events carry: the number of the level selected or reached.
#include <cstdint>

namespace Zephrane::MapScripts {

struct LevelReachedEventArgs {
    int32_t Number = 0;
};

} // namespace Zephrane::MapScripts
