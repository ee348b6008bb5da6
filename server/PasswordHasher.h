#pragma once
// Argon2id password hashes (libsodium), salted, in sodium's self-describing
// text form, so the cost can be raised later without breaking old accounts.
#include <optional>
#include <string>
#include <string_view>

class PasswordHasher {
public:
    static bool Initialise();
    static std::optional<std::string> Hash(std::string_view password);
    static bool Verify(std::string_view hash, std::string_view password);
};
