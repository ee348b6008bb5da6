#pragma once
// The few primitives the server needs, over OpenSSL: HMAC-SHA256, Base64 in
// both alphabets, constant-time comparison, random bytes.
#include <optional>
#include <string>
#include <string_view>

class ServerCrypto {
public:
    static std::string HmacSha256(std::string_view key, std::string_view data); // raw 32 bytes, empty on failure
    static std::string Base64(std::string_view bytes);
    static std::string Base64Url(std::string_view bytes); // no padding
    static std::optional<std::string> FromBase64Url(std::string_view text);
    static bool SameText(std::string_view a, std::string_view b); // time independent of where they differ
    static std::string RandomBytes(std::size_t count);            // empty on failure
    static std::string RandomHex(std::size_t bytes);
};
