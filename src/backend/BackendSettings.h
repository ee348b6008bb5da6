#pragma once
// Where the backend lives and the key its score reports are signed with. Both
// come from "Settings/BackendSettings"; the environment variable
// BRINDLEWICK_SIGNING_KEY replaces the key, so a deployment never needs it in
// the content. BRINDLEWICK_BACKEND_URL (ending in "/") moves the backend, and
// the identity and push modules under it, to another address.
#include <string>

namespace engine {
class World;
}

struct BackendSettings {
    std::string basePath;
    std::string signingKey;
    // The identity module (its issuer, no final "/"), the game's sign-in client there, and the push module ("/" at the
    // end).
    std::string identityBasePath;
    std::string signInClientId;
    std::string pushBasePath;

    static BackendSettings Load(const engine::World& world);
};
