#pragma once
// The one random source of a world. Seedable, so a test or `--seed N` replays
// exactly; the draws do not depend on the standard library's distributions.
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 0x5eed) { Seed(seed); }

    void Seed(uint64_t seed) {
        seed_ = seed;
        engine_.seed(seed);
    }
    uint64_t CurrentSeed() const { return seed_; }

    // Uniform integer in [minInclusive, maxExclusive); returns min when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Uniform float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    // Uniform float in [0, 1].
    float Value();
    uint32_t NextUInt() { return static_cast<uint32_t>(engine_()); }

private:
    uint64_t seed_ = 0;
    std::mt19937_64 engine_;
};

} // namespace engine
