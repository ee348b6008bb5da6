#pragma once
// Boosters as play inputs, applied at the next logic step like taps and
// recorded in replays as [step, "booster", x, y, name]:
//   "Rocket", "Bomb", "Pinwheel"  picked in the level-start popup; cell (-1, -1).
//                                 The picks are handed in at the board's first
//                                 step and land on the board when play starts.
//   "Hammer", "Torpedo", "Pot"    armed under the board, used on the tapped cell.
//   "Random"                      recolours the board at once; cell (-1, -1).
#include <optional>
#include <string>

#include "board/PlayInputs.h"

namespace Zephrane::Scripts::LevelHandle {

class LevelManager;

class BoosterInputs {
public:
    // Takes "booster" inputs for this level and hands in the popup's picks.
    static void Take(LevelManager& level);
    // The input the board's "Random" button asks for.
    static PlayInput Shuffle();

private:
    static std::optional<std::string> Apply(LevelManager& level, const PlayInput& input);
    static std::optional<std::string> UseOnCell(LevelManager& level, int type, Vector2Int cell);
    static void HandInPicks(LevelManager& level);
};

} // namespace Zephrane::Scripts::LevelHandle
