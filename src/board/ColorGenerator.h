#pragma once
// Colour of a new block: uniform over the level's colours, avoiding the ones
// already crowding its neighbourhood while at least two stay possible.
#include <vector>

#include "engine/Random.h"

namespace Zephrane::Scripts::Items {

class ColorGenerator {
public:
    static int GenColor(engine::Random& random, int maxColors, const std::vector<int>& exceptColors,
                        bool onlyNONEType = false);
};

} // namespace Zephrane::Scripts::Items
