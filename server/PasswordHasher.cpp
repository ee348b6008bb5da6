/*
 * Wraps libsodium's password hashing and counts the verifications run in this process.
 */
#include "PasswordHasher.h"

#include <sodium.h>

#include <atomic>

// sodium_init returns 1 when it has already run, so a repeated call still succeeds.
bool PasswordHasher::Initialise() { return sodium_init() >= 0; }

// None when libsodium cannot finish, typically because the memory for the hash is not available.
std::optional<std::string> PasswordHasher::Hash(std::string_view password) {
    char out[crypto_pwhash_STRBYTES];
    // Interactive limits: a login stays quick on the player's machine.
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
        return std::nullopt;
    return std::string(out);
}

namespace {
// Atomic because request threads may verify passwords at the same time.
std::atomic<std::size_t> verifications{0};
}

std::size_t PasswordHasher::Verifications() { return verifications.load(); }

// The salt and cost are read from the stored text, so hashes made with other limits still verify.
// A malformed hash gives false.
bool PasswordHasher::Verify(std::string_view hash, std::string_view password) {
    ++verifications;
    std::string stored(hash); // sodium wants a terminated string
    return crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) == 0;
}
