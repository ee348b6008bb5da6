/*
 * Supplies a clock-based seed and a random index weighted towards the front.
 */
#include "board/NextRandom.h"

#include <algorithm>
#include <chrono>
#include <random>

namespace Zephrane::Scripts::LevelHandle {

int32_t TimeSeedTicks(const engine::Clock& clock) {
    constexpr int64_t kTicksAtUnixEpoch = 621355968000000000LL;
    const auto since = clock.NowUtc().time_since_epoch();
    const int64_t ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100 + kTicksAtUnixEpoch;
    // Keeps the low 32 bits, so the result can be negative.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(ticks)));
}

std::size_t NextRandomIndex(engine::Random& random, std::size_t count) {
    if (count <= 1) return 0;
    const int r = random.Range(0, static_cast<int>(count) - 1);
    // With 5 elements r is 0 to 3 and the picks are 0, 0, 1, 2, so the first is twice as likely.
    return static_cast<std::size_t>(std::max(0, r - 1));
}

} // namespace Zephrane::Scripts::LevelHandle
