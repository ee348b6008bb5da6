#pragma once
// The first star threshold must let every win earn a star, since a star is what
// opens the next level: after enough plays, it is lowered to the lowest winning
// score less a margin (never raised; the other thresholds stay as they are).
#include <cstdint>
#include <vector>

#include "LevelSimulator.h"

namespace levels {

class StarThresholds {
public:
    // Fewer plays than this say too little about the lowest win to move a threshold.
    static constexpr int kMinPlays = 200;
    // The share of the lowest win the first threshold stays below.
    static constexpr double kMargin = 0.05;

    static std::vector<int32_t> FirstWithinEveryWin(std::vector<int32_t> stars, const std::vector<RunResult>& runs);
};

} // namespace levels
