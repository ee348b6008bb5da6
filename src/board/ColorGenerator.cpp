#include "board/ColorGenerator.h"

#include <algorithm>

namespace Zephrane::Scripts::Items {

int ColorGenerator::GenColor(engine::Random& random, int maxColors, const std::vector<int>& exceptColors,
                             bool /*onlyNONEType*/) {
    maxColors = std::max(maxColors, 1);
    auto excluded = [&](int c) { return std::find(exceptColors.begin(), exceptColors.end(), c) != exceptColors.end(); };
    // With maxColors - 1 or more colours excluded the first draw stands: there
    // would be no choice left to make.
    const bool canAvoid = static_cast<int>(exceptColors.size()) < maxColors - 1;
    int c = random.Range(0, maxColors);
    while (canAvoid && excluded(c)) c = random.Range(0, maxColors);
    return c;
}

} // namespace Zephrane::Scripts::Items
