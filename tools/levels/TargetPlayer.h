#pragma once
// The level tool's stronger automatic player: it plays for the level's targets.
// Each possible tap (every group and every bonus piece) is tried on a copy of
// the board: what it would destroy and hit, which of that the targets still
// want, which bonus piece it leaves, which collectable it brings down. The best
// tap is made; ties go to the first in an order shuffled with the game's own
// random source, so a seed replays the same play.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "BoardSnapshot.h"

namespace engine {
class World;
}

namespace levels {

class TargetPlayer {
public:
    // Weights of what a tap achieves.
    static constexpr double kTargetHit = 10, kObstacleHit = 3, kPlainPiece = 1, kCollectableStep = 4;
    static constexpr double kBonusMade[3] = {2, 3, 4}; // rocket, bomb, pinwheel, on top of what they clear

    struct Tap {
        Zephrane::Scripts::Items::Item* piece = nullptr;
        double value = 0;
    };

    // What the open targets still want: picture -> how many.
    using Wanted = std::map<std::string, int>;

    // Makes the best tap when the board is at rest; false when it waited.
    static bool Move(engine::World& world);

    // The value of each tap on this board (for tests and the report).
    static std::vector<Tap> Candidates(engine::World& world, const BoardSnapshot& board, const Wanted& wanted);
    static double GroupValue(const BoardSnapshot& board, const std::vector<int>& group, int bonusMade,
                             const Wanted& wanted);
    static double BonusMadeValue(const BoardSnapshot& board, int bonusMade, const Wanted& wanted);
    static double BonusValue(const BoardSnapshot& board, int cell, const Wanted& wanted);
    static Wanted OpenTargets(engine::World& world);

private:
    static std::set<int> Around(const BoardSnapshot& board, const std::vector<int>& group);
    static std::set<int> BonusArea(const BoardSnapshot& board, int cell);
    static std::set<int> KindArea(const BoardSnapshot& board, int cell, int kind, int radius);
    static double Worth(const BoardSnapshot& board, const std::set<int>& destroyed, const std::set<int>& hit,
                        Wanted wanted);
    static double CollectablesBroughtDown(const BoardSnapshot& board, const std::set<int>& destroyed,
                                          const Wanted& wanted);
    static bool AtRest(engine::World& world);
};

} // namespace levels
