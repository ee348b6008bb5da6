#pragma once
// A repeatable "secure" random source for tests: the same seed gives the same
// bytes. Never for real secrets.
#include <cstdint>
#include <random>

#include "platform/Crypto.h"

namespace platform {

class FakeSecureRandom final : public SecureRandom {
public:
    explicit FakeSecureRandom(std::uint64_t seed = 1) : engine_(seed) {}

    bool Fill(std::span<std::uint8_t> out) override;

    // While set, Fill answers false, as a starved random source would.
    void SetFail(bool fail) { fail_ = fail; }

private:
    std::mt19937_64 engine_;
    bool fail_ = false;
};

} // namespace platform
