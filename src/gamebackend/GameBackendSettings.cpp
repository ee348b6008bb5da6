/*
 * Takes the settings from a content record first and the environment second, so an address set in
 * the environment wins, while the title id can come from the record alone.
 */
#include "gamebackend/GameBackendSettings.h"

#include <cstdlib>

#include "engine/Log.h"
#include "engine/World.h"

GameBackendSettings GameBackendSettings::Load(const engine::World& world) {
    GameBackendSettings settings;
    auto loaded = world.content().Load("Settings/GameBackendSettings");
    if (loaded.ok() && loaded.value()->is_object()) {
        const engine::Json& record = *loaded.value();
        // A field that is absent or not a string stays empty and does not fail the load.
        if (record.contains("baseUrl") && record["baseUrl"].is_string()) settings.baseUrl = record["baseUrl"];
        if (record.contains("titleId") && record["titleId"].is_string()) settings.titleId = record["titleId"];
    } else {
        engine::Log::Warning("Settings/GameBackendSettings is missing; sats are not reachable");
    }
    // An unset or empty variable leaves the record's address in place.
    if (const char* address = std::getenv("BRINDLEWICK_GAMEBACKEND_URL"); address && *address)
        settings.baseUrl = address;
    return settings;
}
