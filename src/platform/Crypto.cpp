// The parts of Crypto.h that need no crypto library: byte/text views, hex and
// the GUID layout. Hashing and Base64 live in openssl/Crypto.cpp.
#include "platform/Crypto.h"

#include <array>

namespace platform {

std::span<const std::uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string ToString(std::span<const std::uint8_t> bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::string ToHex(std::span<const std::uint8_t> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (std::uint8_t byte : bytes) {
        hex.push_back(digits[byte >> 4]);
        hex.push_back(digits[byte & 0x0f]);
    }
    return hex;
}

std::optional<Bytes> SecureRandom::RandomBytes(std::size_t count) {
    Bytes bytes(count);
    if (!Fill(bytes)) return std::nullopt;
    return bytes;
}

std::optional<std::string> SecureRandom::Guid() {
    std::array<std::uint8_t, 16> raw{};
    if (!Fill(raw)) return std::nullopt;
    raw[6] = static_cast<std::uint8_t>((raw[6] & 0x0f) | 0x40); // version 4
    raw[8] = static_cast<std::uint8_t>((raw[8] & 0x3f) | 0x80); // RFC 4122 variant
    const std::string hex = ToHex(raw);
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
           hex.substr(20, 12);
}

} // namespace platform
