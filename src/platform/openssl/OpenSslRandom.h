#pragma once
// The operating system's secure random numbers, through OpenSSL's DRBG.
#include "platform/Crypto.h"

namespace platform {

class OpenSslRandom final : public SecureRandom {
public:
    bool Fill(std::span<std::uint8_t> out) override;
};

} // namespace platform
