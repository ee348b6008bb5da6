#pragma once
// Cryptographic helpers for the signed score reports, the OAuth PKCE login and
// the protected storage. The pure functions are free functions; randomness
// comes through SecureRandom so tests can seed it.
//
// Each call that goes through the crypto library answers std::nullopt if the
// library refused, rather than a value that looks valid.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

using Bytes = std::vector<std::uint8_t>;

std::span<const std::uint8_t> AsBytes(std::string_view text);
std::string ToString(std::span<const std::uint8_t> bytes);
// Lower-case hex, two digits per byte.
std::string ToHex(std::span<const std::uint8_t> bytes);

std::optional<Bytes> HmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data);
std::optional<Bytes> HmacSha256(std::string_view key, std::string_view data);
std::optional<Bytes> Sha256(std::span<const std::uint8_t> data);
std::optional<Bytes> Sha256(std::string_view data);

// Standard alphabet with "=" padding.
std::string Base64Encode(std::span<const std::uint8_t> data);
std::string Base64Encode(std::string_view data);
// Strict: std::nullopt for characters outside the alphabet, a wrong length,
// misplaced padding or stray bits in the last character. No whitespace.
std::optional<Bytes> Base64Decode(std::string_view text);

// URL-safe alphabet ("-" and "_"), no padding, as JWTs and PKCE use it.
std::string Base64UrlEncode(std::span<const std::uint8_t> data);
std::string Base64UrlEncode(std::string_view data);
// Accepts the text with or without its padding; otherwise as strict as above.
std::optional<Bytes> Base64UrlDecode(std::string_view text);

class SecureRandom {
public:
    virtual ~SecureRandom() = default;

    // Fills the whole span, or answers false and the content is not to be used.
    virtual bool Fill(std::span<std::uint8_t> out) = 0;

    std::optional<Bytes> RandomBytes(std::size_t count);
    // A version-4 GUID: "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx", lower-case hex,
    // y one of 8, 9, a, b.
    std::optional<std::string> Guid();
};

} // namespace platform
