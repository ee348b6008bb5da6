#pragma once
// The one random source of a world. Seedable, so a test or `--seed N` replays
// exactly; the draws do not depend on the standard library's distributions.
#include <cstdint>
#include <random>
#include <utility>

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
    // Fisher-Yates over our own draws, so a seed replays the same order everywhere.
    template <class Sequence>
    void Shuffle(Sequence& items) {
        for (int i = static_cast<int>(items.size()) - 1; i > 0; --i) {
            const int j = Range(0, i + 1);
            if (i != j) std::swap(items[static_cast<std::size_t>(i)], items[static_cast<std::size_t>(j)]);
        }
    }

private:
    uint64_t seed_ = 0;
    std::mt19937_64 engine_;
};

} // namespace engine
