#pragma once
// Who taps the board in the level tool's plays: the game's own automatic
// player (the biggest group first) or the target player (the best tap for the
// level's targets, tried one move ahead).
#include <optional>
#include <string_view>

namespace levels {

enum class Player { Greedy, Targets };

inline const char* PlayerName(Player player) { return player == Player::Greedy ? "greedy" : "targets"; }

inline std::optional<Player> PlayerFromName(std::string_view name) {
    if (name == "greedy") return Player::Greedy;
    if (name == "targets") return Player::Targets;
    return std::nullopt;
}

} // namespace levels
