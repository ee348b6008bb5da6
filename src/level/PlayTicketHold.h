#pragma once
// The play ticket for the next start of a level. When the level-start popup
// opens, a level is lost (for the try after it) or played again without one,
// the game asks the server for a ticket;
// the backend, a layer above, installs the asker and keeps the answer here,
// in the preferences. The board of that level is then built from the
// ticket's seed, and the replay its win is reported with names the ticket.
// Each ticket is taken once; without one (the server out of reach, a slow
// answer) the game draws the seed itself and the play counts as offline.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "board/ReplayFile.h"

namespace engine {
class World;
}

namespace Zephrane::Scripts::LevelHandle {

class PlayTicketHold {
public:
    using Asker = std::function<void(engine::World&, int level)>;

    static void Install(Asker asker);
    static void Ask(engine::World& world, int level);
    static void Keep(engine::World& world, int level, const std::string& ticketId, uint64_t seed);
    // A ticket is kept for the next start of this level.
    static bool Held(engine::World& world, int level);
    // At the board's build: the kept ticket of this level seeds it (and is used up).
    static void UseFor(engine::World& world, int level);

    // The replay of the level just won in this world, for its score report.
    static std::optional<ReplayFile> WonPlay(engine::World& world, int level);

private:
    static Asker& Installed();
};

} // namespace Zephrane::Scripts::LevelHandle
