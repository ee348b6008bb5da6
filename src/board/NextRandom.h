#pragma once
// The pick that favours the front of a sequence: used by the automatic player
// and by bonus pairing. A draw r in 0 .. n - 2 and the pick is element
// max(0, r - 1), so the last two are never taken once there are three or more.
// The draw comes from the world's random source, so a seeded run replays.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Clock.h"
#include "engine/Random.h"

namespace Zephrane::Scripts::LevelHandle {

// The current time as 100 ns ticks since the year 1, cut to 32 bits like the seed it feeds.
int32_t TimeSeedTicks(const engine::Clock& clock);
std::size_t NextRandomIndex(engine::Random& random, std::size_t count);

template <class T>
const T& NextRandom(engine::Random& random, const std::vector<T>& sequence) {
    return sequence[NextRandomIndex(random, sequence.size())];
}

} // namespace Zephrane::Scripts::LevelHandle
