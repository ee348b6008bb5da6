#pragma once
// Results of automated play-throughs kept with a level for balancing; never read in play.
#include <string>

#include "engine/Result.h"

namespace Zephrane::Scripts::Gameplay::LevelHandle {

struct JsonLevelSettings {
    std::string level;
    std::string colors;
    std::string moves;
};

class TSVParseObject {
public:
    int32_t id = 0;
    int32_t score = 0;
    int32_t stars = 0;
    int32_t level = 0;
    int32_t colors = 0;
    int32_t moves = 0;
    bool fail = false;
    int32_t winChance = 0;

    // Takes level, colors and moves from their decimal texts; a text that is not
    // a decimal 32-bit integer leaves the record unchanged and says which one.
    engine::Result<bool> JsonLevelSettingsToInt(const JsonLevelSettings& settings);
};

} // namespace Zephrane::Scripts::Gameplay::LevelHandle
