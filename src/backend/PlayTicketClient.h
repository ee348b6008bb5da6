#pragma once
// Asks the backend for a play ticket (POST user/tickets {"level": n}, with the
// login token) when a level is about to start, and keeps the answer for the
// level's board (level/PlayTicketHold). Signed out, or with the server out of
// reach, nothing is kept and the level is played offline.
#include <string>

namespace engine {
class World;
}

class PlayTicketClient {
public:
    static void Ask(engine::World& world, int level);
    // {"ticketId": "...", "seed": n, "level": n}: kept when it is the asked level's.
    static void TakeReply(engine::World& world, int level, const std::string& body);
};
