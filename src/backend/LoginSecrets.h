#pragma once
// The login token ("idtoken") and the stored password ("playerpwd") live in
// the protected storage, never in the plain preferences, and never reach the
// log. Storing a new token means a login succeeded, so score reports that
// were waiting for one are sent again.
#include <string>
#include <string_view>

namespace engine {
class World;
}

class LoginSecrets {
public:
    static constexpr const char* kTokenKey = "idtoken";
    static constexpr const char* kPasswordKey = "playerpwd";

    static std::string Token(const engine::World& world);
    static bool StoreToken(engine::World& world, std::string_view token);
    static std::string Password(const engine::World& world);
    static bool StorePassword(engine::World& world, std::string_view password);
    // Sign-out: both secrets go.
    static void Forget(engine::World& world);
};
