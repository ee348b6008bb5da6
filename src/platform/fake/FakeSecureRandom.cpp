/*
 * Fills buffers from a seeded generator, taking the top byte of each draw.
 */
#include "platform/fake/FakeSecureRandom.h"

namespace platform {

bool FakeSecureRandom::Fill(std::span<std::uint8_t> out) {
    if (fail_) return false;
    for (std::uint8_t& byte : out) byte = static_cast<std::uint8_t>(engine_() >> 56);
    return true;
}

} // namespace platform
