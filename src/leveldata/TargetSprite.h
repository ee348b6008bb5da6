#pragma once
// A target as the board and the target display show it, expanded from a level's targets.
#include <string>
#include <vector>

#include "leveldata/TargetScriptable.h"

namespace Zephrane::Scripts::LevelHandle {

class TargetSprite {
public:
    std::vector<std::string> sprites; // the first is shown; every one counts as a hit
    int32_t count = 0;
    bool countFromField = false;
    std::string prefab;

    // One displayed target per selected picture marked for the display.
    static std::vector<TargetSprite> Expand(const std::vector<Target>& targets);
};

} // namespace Zephrane::Scripts::LevelHandle
