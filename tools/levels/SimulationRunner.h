#pragma once
// Runs many plays of a level side by side, each in a process of its own (a
// world and its notices belong to one process), and hands the results back in
// run order. Progress goes to the given callback as runs finish.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "LevelSimulator.h"

namespace levels {

class SimulationRunner {
public:
    using Progress = std::function<void(int done, int total)>;

    SimulationRunner(std::filesystem::path contentDir, int jobs, Player player = Player::Greedy)
        : contentDir_(std::move(contentDir)), jobs_(jobs), player_(player) {}

    // Run i uses seed firstSeed + i.
    std::vector<RunResult> Simulate(int level, int runs, uint64_t firstSeed, const Progress& progress) const;

private:
    std::filesystem::path contentDir_;
    int jobs_;
    Player player_;
};

} // namespace levels
