/*
 * Converts prize kinds to and from names through one table, whose order must match RewardEnum
 * because the position is the number.
 */
#include "rewards/FortuneWheelTypes.h"

#include <array>

namespace FortuneWheel {

namespace {
constexpr std::array<const char*, 9> kNames{"None", "Gold", "Life", "Energy", "Gem1", "Gem2", "Gem3", "Gem4", "Money"};
}

const char* RewardName(RewardEnum kind) { return kNames[static_cast<std::size_t>(kind)]; }

RewardEnum RewardFromName(const std::string& name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (name == kNames[i]) return static_cast<RewardEnum>(i);
    // An unknown name reads as no prize.
    return RewardEnum::None;
}

} // namespace FortuneWheel
