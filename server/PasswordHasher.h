#pragma once
// Argon2id password hashes (libsodium), salted, in sodium's self-describing
// text form, so the cost can be raised later without breaking old accounts.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class PasswordHasher {
public:
    static bool Initialise();
    static std::optional<std::string> Hash(std::string_view password);
    static bool Verify(std::string_view hash, std::string_view password);
    // How many verifications ran in this process: an unknown account costs
    // one, like a known one, so the time of the answer tells nothing.
    static std::size_t Verifications();
};
