/*
 * Gathers the backend's addresses, keys and certificate file. Load reads the content first and
 * then lets environment variables replace single values, so they win even when the content is
 * missing. AuthorityPlaces later turns the certificate's name into the paths to try.
 */
#include "backend/BackendSettings.h"

#include <cstdlib>

#include "engine/Log.h"
#include "engine/World.h"

namespace {

// A missing member and one that isn't a string both give an empty string, so a malformed setting
// doesn't stop the load.
std::string StringMember(const engine::Json& settings, const char* name) {
    auto member = settings.find(name);
    if (member == settings.end() || !member->is_string()) return {};
    return member->get<std::string>();
}

} // namespace

BackendSettings BackendSettings::Load(const engine::World& world) {
    BackendSettings settings;
    if (auto loaded = world.content().Load("Settings/BackendSettings"); loaded.ok() && loaded.value()->is_object()) {
        settings.basePath = StringMember(*loaded.value(), "basePath");
        settings.signingKey = StringMember(*loaded.value(), "signingKey");
        settings.identityBasePath = StringMember(*loaded.value(), "identityBasePath");
        settings.signInClientId = StringMember(*loaded.value(), "signInClientId");
        settings.pushBasePath = StringMember(*loaded.value(), "pushBasePath");
        settings.caBundle = StringMember(*loaded.value(), "caBundle");
    } else {
        engine::Log::Warning("Settings/BackendSettings is missing; the backend is not configured");
    }
    // One address moves the backend and its identity and push modules together (tests, journeys, a second server).
    if (const char* base = std::getenv("BRINDLEWICK_BACKEND_URL"); base && *base) {
        // Plain joining is why the address must end in a slash: BASE/ gives BASE/id and
        // BASE/push/. A variable that is set but empty changes nothing.
        settings.basePath = base;
        settings.identityBasePath = settings.basePath + "id";
        settings.pushBasePath = settings.basePath + "push/";
    }
    if (const char* fromEnvironment = std::getenv("BRINDLEWICK_SIGNING_KEY"); fromEnvironment && *fromEnvironment)
        settings.signingKey = fromEnvironment;
    if (const char* authority = std::getenv("BRINDLEWICK_CA_FILE"); authority && *authority)
        settings.caBundle = authority;
    return settings;
}

std::vector<std::string> BackendSettings::AuthorityPlaces(const std::vector<std::filesystem::path>& folders) const {
    const std::filesystem::path named(caBundle);
    if (named.empty()) return {};
    // Without folders a relative name is returned unchanged. With folders A and B, ca.pem becomes
    // A/ca.pem, then B/ca.pem.
    if (named.is_absolute() || folders.empty()) return {named.string()};
    std::vector<std::string> places;
    for (const auto& folder : folders) places.push_back((folder / named).string());
    return places;
}
