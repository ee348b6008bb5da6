/*
 * Carries one ticket from the server's answer to the score report through three preference
 * entries. Keep writes them, UseFor empties the id and seed while handing them to PlayInputs at
 * the board's build, and WonPlay reads both back from PlayInputs into the replay. There is a
 * single slot, so a newer Keep replaces a ticket held for another level.
 */
#include "level/PlayTicketHold.h"

#include <charconv>

#include "board/PlayInputs.h"
#include "engine/World.h"
#include "level/LevelManager.h"
#include "platform/Preferences.h"

namespace Zephrane::Scripts::LevelHandle {

namespace {

constexpr const char* kLevel = "playTicketLevel";
constexpr const char* kId = "playTicketId";
constexpr const char* kSeed = "playTicketSeed";

// The whole text has to be one decimal number that fits 64 bits: "42" gives 42, while "", "42x",
// "-1" or an overflowing number gives nullopt.
std::optional<uint64_t> ReadSeed(const std::string& text) {
    uint64_t seed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return seed;
}

} // namespace

// Built on first use, so Install may run from another file's static initialisation.
PlayTicketHold::Asker& PlayTicketHold::Installed() {
    static Asker asker;
    return asker;
}

void PlayTicketHold::Install(Asker asker) { Installed() = std::move(asker); }

void PlayTicketHold::Ask(engine::World& world, int level) {
    if (Installed()) Installed()(world, level);
}

void PlayTicketHold::Keep(engine::World& world, int level, const std::string& ticketId, uint64_t seed) {
    auto* prefs = world.Service<platform::Preferences>();
    if (!prefs) return;
    prefs->SetInt(kLevel, level);
    prefs->SetString(kId, ticketId);
    // A 64-bit seed can exceed an int, so it is stored as text for ReadSeed.
    prefs->SetString(kSeed, std::to_string(seed));
    prefs->Save();
}

bool PlayTicketHold::Held(engine::World& world, int level) {
    auto* prefs = world.Service<platform::Preferences>();
    return prefs && prefs->GetInt(kLevel, 0) == level && !prefs->GetString(kId, "").empty();
}

void PlayTicketHold::UseFor(engine::World& world, int level) {
    auto* prefs = world.Service<platform::Preferences>();
    PlayInputs& inputs = PlayInputs::Of(world);
    // A replay or a seed given from outside decides the board itself, so the ticket stays unspent.
    if (!prefs || inputs.replaying() || inputs.seedGiven()) return;
    const std::string id = prefs->GetString(kId, "");
    const auto seed = ReadSeed(prefs->GetString(kSeed, ""));
    if (id.empty()) return;
    // Emptied and saved before use, so one ticket cannot seed two boards, even after a restart. A
    // ticket of another level is dropped here as well.
    prefs->SetString(kId, "");
    prefs->SetString(kSeed, "");
    prefs->Save();
    if (seed && prefs->GetInt(kLevel, 0) == level) inputs.UseTicket(*seed, id);
}

std::optional<ReplayFile> PlayTicketHold::WonPlay(engine::World& world, int level) {
    const PlayInputs& inputs = PlayInputs::Of(world);
    const auto& end = inputs.end();
    if (!end || !end->won || end->level != level || inputs.replaying()) return std::nullopt;
    auto hash = LevelFileHash(world.content(), level);
    if (!hash) return std::nullopt;
    ReplayFile replay;
    replay.level = level;
    replay.levelHash = hash.value();
    replay.seed = inputs.seed();
    const auto* launch = world.Service<BoardLaunchOptions>();
    replay.autoPlayer = launch && launch->ai;
    replay.ticket = inputs.ticket();
    replay.clocks = inputs.clocks();
    replay.inputs = inputs.recorded();
    return replay;
}

} // namespace Zephrane::Scripts::LevelHandle
