#include "platform/openssl/OpenSslRandom.h"

#include <algorithm>
#include <climits>

#include <openssl/rand.h>

namespace platform {

bool OpenSslRandom::Fill(std::span<std::uint8_t> out) {
    // RAND_bytes counts in int; larger requests go in pieces.
    while (!out.empty()) {
        const std::size_t piece = std::min<std::size_t>(out.size(), INT_MAX);
        if (RAND_bytes(out.data(), static_cast<int>(piece)) != 1) return false;
        out = out.subspan(piece);
    }
    return true;
}

} // namespace platform
