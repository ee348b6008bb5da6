#pragma once
// Score thresholds for one, two and three stars.
#include <cstdint>
#include <vector>

namespace Zephrane::Scripts::LevelHandle {

class StarsArray {
public:
    std::vector<int32_t> values{100, 200, 300};

    // Every threshold at or below the score earns a star; order does not matter.
    int GetEarnedStars(int32_t score) const {
        int stars = 0;
        for (int32_t t : values)
            if (t <= score) ++stars;
        return stars;
    }
};

} // namespace Zephrane::Scripts::LevelHandle
