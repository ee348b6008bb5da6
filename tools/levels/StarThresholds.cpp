#include "StarThresholds.h"

#include <algorithm>
#include <cmath>

namespace levels {

std::vector<int32_t> StarThresholds::FirstWithinEveryWin(std::vector<int32_t> stars,
                                                         const std::vector<RunResult>& runs) {
    if (stars.empty() || static_cast<int>(runs.size()) < kMinPlays) return stars;
    int lowestWin = -1;
    for (const RunResult& run : runs)
        if (run.won && (lowestWin < 0 || run.score < lowestWin)) lowestWin = run.score;
    if (lowestWin < 0) return stars; // no win: nothing to open
    // Down to a round ten under the margin, so the bar's first mark reads plainly.
    const auto belowMargin = static_cast<int32_t>(std::floor(lowestWin * (1.0 - kMargin) / 10.0) * 10.0);
    stars[0] = std::min(stars[0], std::max<int32_t>(0, belowMargin));
    return stars;
}

} // namespace levels
