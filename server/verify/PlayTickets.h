#pragma once
// Play tickets. When a level starts with the server reachable the game asks
// for one: the server picks the seed the board is built from and names the
// account, the level, the seed and when it was issued in the ticket's id,
// signed with a key only the server holds. So a ticket needs no table: an id
// the server did not sign is refused, and a replay whose seed, level or
// account differs from its ticket's is refused with it.
//
// The id: "<account>.<level>.<seed>.<issued ms>.<HMAC-SHA256, base64url>".
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Result.h"

struct PlayTicket {
    std::string id;
    std::int64_t accountId = 0;
    int level = 0;
    std::uint64_t seed = 0;
    std::int64_t issuedMs = 0;
};

class PlayTickets {
public:
    // key: at least 32 bytes only the servers of one player base know.
    explicit PlayTickets(std::string key) : key_(std::move(key)) {}

    // A fresh ticket with a seed from the system's secure random source; an error when it has none.
    engine::Result<PlayTicket> Issue(std::int64_t accountId, int level, std::int64_t nowMs) const;
    // The ticket an id names, or why it is not one of ours.
    engine::Result<PlayTicket> Open(std::string_view id) const;

private:
    std::string Mac(std::string_view fields) const;

    std::string key_;
};
