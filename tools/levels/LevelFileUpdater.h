#pragma once
// Writes simulation results into a level file's "simulationAggregate" and
// lowers its first star threshold under every win (StarThresholds), keeping
// every other member as it was. The file is replaced in one step, so a tool
// stopped halfway never leaves a level file cut short.
#include <filesystem>
#include <string>
#include <vector>

#include "LevelSimulator.h"
#include "engine/Result.h"

namespace levels {

class LevelFileUpdater {
public:
    static engine::Result<bool> WriteAggregate(const std::filesystem::path& levelFile,
                                               const std::vector<RunResult>& runs, int winChance);
};

} // namespace levels
