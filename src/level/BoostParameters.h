#pragma once
// One booster's entry of "Settings/BoostSettings": its price, how many units a
// purchase and the first play give, how many pieces a pre-level unit places,
// the level that unlocks it and the shop's text.
#include <cstdint>
#include <string>

#include "level/BoostType.h"

namespace Zephrane::Scripts::Boosts {

struct BoostParameters {
    std::string name;
    BoostType boostType = BoostType::None;
    int32_t cost = 0;
    int32_t purchasingAmount = 0;
    int32_t startCount = 0;
    int32_t countItems = 1;
    int32_t openLevel = 1;
    std::string description;
};

} // namespace Zephrane::Scripts::Boosts
