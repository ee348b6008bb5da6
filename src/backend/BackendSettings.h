#pragma once
// Where the backend lives and the key its score reports are signed with. Both
// come from "Settings/BackendSettings"; the environment variable
// BRINDLEWICK_SIGNING_KEY replaces the key, so a deployment never needs it in
// the content. BRINDLEWICK_BACKEND_URL (ending in "/") moves the backend, and
// the identity and push modules under it, to another address.
//
// "caBundle" names the one certificate authority the game trusts for its
// HTTPS calls: the local services' own (they make it on first start in their
// data folder, inside the game's). A relative name is read from the game's
// data folder, or else from the player's data home, where the services keep
// their data when started by hand (a headless run plays in a temporary
// folder); BRINDLEWICK_CA_FILE replaces it; empty: the system's store.
#include <filesystem>
#include <string>
#include <vector>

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
    std::string caBundle;

    static BackendSettings Load(const engine::World& world);
    // Where the authority file to trust may be, in order: an absolute name as it stands, a relative one in
    // each of the folders; none: the system's store. The HTTP client takes the first that holds the file when
    // a request starts.
    std::vector<std::string> AuthorityPlaces(const std::vector<std::filesystem::path>& folders) const;
};
