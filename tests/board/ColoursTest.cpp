// Colour choice for new blocks and the level-start re-colouring.
#include <set>

#include "TestBoard.h"
#include "board/ColorGenerator.h"

namespace boardtest {
namespace {

// A 5 x 5 window around the centre block: 6 of colour 0, 5 of colour 1, the
// centre (colour 2) and one 3; the other cells are holes.
const std::vector<std::string> kCrowded{"00011", "0.0.1", "1.2.3", "10...", "....."};

struct ExceptCase {
    int colours;
    // Compared as a vector, so the order matters as well as the content.
    std::vector<int> excluded;
    std::set<int> possible;
};

class ExceptColours : public ::testing::TestWithParam<ExceptCase> {};

// With four colours both crowded ones, 0 and 1, can be excluded because 2 and 3 remain. With
// three, excluding both would leave only colour 2, so just the more frequent 0 is excluded. 400
// draws make it practically certain that each permitted colour turns up, so the sets can be
// compared exactly.
TEST_P(ExceptColours, AvoidsTheCrowdedColoursWhileTwoStay) {
    const auto& c = GetParam();
    SandboxBoard board(kCrowded, c.colours);
    Item* centre = board.at(2, 2);
    EXPECT_EQ(board.field().GetExceptColors(*centre), c.excluded);
    std::set<int> seen;
    for (int i = 0; i < 400; ++i)
        seen.insert(Zephrane::Scripts::Items::ColorGenerator::GenColor(board.world().random(), c.colours, c.excluded));
    EXPECT_EQ(seen, c.possible);
}

INSTANTIATE_TEST_SUITE_P(Board, ExceptColours,
                         ::testing::Values(ExceptCase{4, {0, 1}, {2, 3}}, ExceptCase{3, {0}, {1, 2}}));

// Excluding 0, 1 and 2 out of four would leave a single colour. The exclusions then have no effect
// and all four colours appear. The fixed seed keeps the run repeatable.
TEST(GenColor, TooManyExclusionsLeaveTheFirstDrawStanding) {
    engine::Random random(3);
    std::set<int> seen;
    for (int i = 0; i < 400; ++i) seen.insert(Zephrane::Scripts::Items::ColorGenerator::GenColor(random, 4, {0, 1, 2}));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
}

TEST(Refill, DuringPlayABlockOverAPieceAvoidsItsNeighbourhoodColours) {
    SandboxBoard board(kCrowded, 4);
    board.Play();
    std::set<int> seen;
    // Refill fills the top of a column down to the first piece: empty (2, 0) and (2, 1).
    for (int i = 0; i < 60; ++i) {
        // Empties (2, 0) and (2, 1) again in each round, since the last round's GenItems filled
        // them. Only the block for (2, 1) is looked at, as it is the one resting directly on the
        // piece at (2, 2).
        board.field().FillItemsArray(nullptr, 2, 0, {1, 2}, true);
        for (Item* m : board.field().GenItems(false))
            if (m->pos == Vector2Int{2, 1}) seen.insert(m->Color());
    }
    // Without this the loop below would pass even if no block had been made for that cell.
    EXPECT_FALSE(seen.empty());
    for (int c : seen) EXPECT_TRUE(c == 2 || c == 3) << c;
}

TEST(LevelStart, NoRandomGroupStartsBigEnoughForABonus) {
    for (uint64_t seed : {1u, 2u, 3u}) {
        SandboxBoard board({"######", "######", "######", "######", "######", "######"}, 3, seed);
        // The re-colouring runs as a routine over several frames, so groups counted before it ends
        // could still be too big.
        board.harness().RunUntil([&] { return !board.field().correctMatchesRoutine.IsRunning(); }, 10);
        board.field().CheckMatches(2);
        const int limit = board.manager().bonusMatch.MaxMatchesWithoutBonus();
        for (const auto& g : board.manager().matches) EXPECT_LE(static_cast<int>(g.items.size()), limit) << seed;
    }
}

TEST(LevelStart, LevelPlacedGroupKeepsItsColours) {
    SandboxBoard board({"000000", "######", "######"}, 3);
    board.harness().RunFor(1);
    EXPECT_EQ(board.Colours()[0], "000000");
}

} // namespace
} // namespace boardtest
