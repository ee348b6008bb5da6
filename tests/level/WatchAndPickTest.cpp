// The no-move watch and shuffle, the front-favouring pick and random selection.
#include <algorithm>
#include <chrono>
#include <set>

#include "PlayBoard.h"
#include "board/BonusItem.h"
#include "board/NextRandom.h"
#include "engine/Clock.h"

namespace boardtest {
namespace {

const std::vector<std::string> kNoMoves{"0101", "1010", "0101"};

float SecondsUntilShuffle(TestBoard& board, float limit) {
    float at = -1;
    auto sub = LevelManager::OnGamestateChanged.Subscribe([&](GameState s) {
        if (s == GameState::Regen && at < 0) at = board.world().time().time;
    });
    const float start = board.world().time().time;
    board.harness().RunUntil([&] { return at >= 0; }, limit);
    return at < 0 ? -1 : at - start;
}

TEST(NoMoveWatch, ShufflesAfterFiveConfirmations) {
    TestBoard board(kNoMoves, 2);
    board.Play();
    const float after = SecondsUntilShuffle(board, 10);
    ASSERT_GE(after, 0) << "never shuffled";
    // Half a second of watching, then five confirmations half a second apart.
    EXPECT_GE(after, 2.5f);
    EXPECT_LT(after, 3.6f);
}

TEST(NoMoveWatch, ABonusPieceOnTheBoardPreventsTheShuffle) {
    TestBoard board(kNoMoves, 2);
    board.field().CreateItem("Rocket", 0, {0, 0});
    board.Play();
    EXPECT_LT(SecondsUntilShuffle(board, 6), 0);
}

TEST(NoMoveWatch, AGroupAppearingStopsTheConfirmations) {
    TestBoard board(kNoMoves, 2);
    board.Play();
    board.harness().RunFor(1.6f);
    board.at(1, 0)->SetColor(0); // now (0,0) and (1,0) match
    EXPECT_LT(SecondsUntilShuffle(board, 4), 0);
}

// The only group lies in cages, which take no taps: no player can move, so the
// board counts as stuck and is shuffled instead of waiting for a tap for ever.
TEST(NoMoveWatch, AGroupOnlyInCagesIsNoMoveAndIsShuffled) {
    const engine::Json caged{{"type", "Item"}, {"prefab", "Item"}, {"color", 0}, {"overlapBlockObject", "Cage"}};
    TestBoard board({"kk12", "1201", "2012"}, 3, 7, {{'k', caged}});
    board.Play();
    board.harness().Frames(2);
    ASSERT_EQ(board.manager().matches.size(), 1u) << "the caged pair is the board's one group";
    ASSERT_FALSE(board.at(0, 0)->touchable);
    EXPECT_GE(SecondsUntilShuffle(board, 6), 0) << "the board waited for a tap no one can make";
}

// A board with no move and nothing a shuffle could recolour (boxes and holes
// only) ends the level as lost with a message instead of shuffling for ever.
TEST(Shuffle, ABoardWithNothingToShuffleEndsTheLevelAsLost) {
    const Legend boxes{{'B', {{"type", "Item"}, {"prefab", "Box"}, {"color", 0}}}};
    TestBoard board({"B.B", ".B."}, 2, 7, boxes);
    board.Play();
    engine::LogCapture log;
    int shuffles = 0;
    auto sub = LevelManager::OnGamestateChanged.Subscribe([&](GameState s) { shuffles += s == GameState::Regen; });
    ASSERT_TRUE(board.harness().RunUntil([&] { return board.manager().gameState() == GameState::GameOver; }, 60))
        << "still shuffling after " << shuffles << " shuffles";
    EXPECT_LE(shuffles, LevelManager::kMaxShufflesWithoutMove + 1);
    EXPECT_TRUE(board.manager().endedStuck);
    EXPECT_TRUE(log.Contains("level 1: no move and nothing to shuffle; the level is lost"));
}

TEST(Shuffle, RecoloursBlocksWithoutMovingThemAndReturnsToPlay) {
    TestBoard board(kNoMoves, 2);
    board.Play();
    std::vector<Item*> before;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) before.push_back(board.at(x, y));
    board.manager().SetGameState(GameState::Regen);
    board.harness().RunFor(2);
    EXPECT_EQ(board.manager().gameState(), GameState::Playing);
    std::size_t i = 0;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(board.at(x, y), before[i++]);
}

struct PickCase {
    std::size_t n;
    double firstShare;  // expected share of index 0
    double secondShare; // expected share of index 1
};

class NextRandomPick : public ::testing::TestWithParam<PickCase> {};

TEST_P(NextRandomPick, FavoursTheFrontAndNeverPicksTheLastTwo) {
    const auto& c = GetParam();
    engine::Random random(77);
    std::vector<int> counts(c.n, 0);
    const int draws = 6000;
    for (int i = 0; i < draws; ++i) ++counts[NextRandomIndex(random, c.n)];
    EXPECT_NEAR(counts[0] / double(draws), c.firstShare, 0.03);
    if (c.n > 1) {
        EXPECT_NEAR(counts[1] / double(draws), c.secondShare, 0.03);
    }
    if (c.n >= 3) {
        EXPECT_EQ(counts[c.n - 1], 0);
        EXPECT_EQ(counts[c.n - 2], 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Board, NextRandomPick,
                         ::testing::Values(PickCase{1, 1, 0}, PickCase{2, 1, 0}, PickCase{3, 1, 0},
                                           PickCase{4, 2.0 / 3, 1.0 / 3}, PickCase{6, 0.4, 0.2}));

// The picks come from the world's seeded source, never the wall clock: one seed, one sequence.
TEST(NextRandomPick, OneSeedOneSequenceWhateverTheTime) {
    engine::Random a(5), b(5);
    std::vector<std::size_t> first, second;
    for (int i = 0; i < 50; ++i) first.push_back(NextRandomIndex(a, 10));
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    for (int i = 0; i < 50; ++i) second.push_back(NextRandomIndex(b, 10));
    EXPECT_EQ(first, second);
}

// A bonus it cannot touch (a caged rocket) is skipped as an untouchable group
// is; the automatic player goes on with a group instead of stalling.
TEST(AutomaticPlayer, SkipsABonusItCannotTouch) {
    TestBoard board({"0012", "1230", "2301"});
    board.Play();
    Item* caged = board.field().CreateItem("Rocket", 6, {3, 2});
    caged->touchable = false;
    board.harness().Frames(2);
    Item* touched = nullptr;
    auto sub = LevelManager::OnItemTouched.Subscribe([&](Item* i) {
        if (!touched) touched = i;
    });
    board.field().AIMove();
    board.harness().Frame(); // the tap applies at the next step
    ASSERT_NE(touched, nullptr) << "the automatic player tapped nothing";
    EXPECT_NE(touched, caged);
    EXPECT_FALSE(touched->IsBonus());
}

TEST(AutomaticPlayer, TapsTheFirstOfThreeBonusPieces) {
    TestBoard board({"0123", "1230", "2301"});
    board.Play();
    Item* first = board.field().CreateItem("Bomb", 1, {1, 0});
    board.field().CreateItem("Rocket", 6, {2, 1});
    board.field().CreateItem("Pinwheel", 11, {3, 2});
    int tapped = 0;
    auto sub = LevelManager::OnItemTouched.Subscribe([&](Item* i) {
        if (tapped == 0) {
            EXPECT_EQ(i, first);
        }
        ++tapped;
    });
    board.field().SetAI(true);
    board.harness().Frames(2);
    EXPECT_GE(tapped, 1);
    EXPECT_FALSE(first->gameObject().activeSelf()) << "a tapped bonus goes off";
}

TEST(RandomItems, FirstPicksAvoidSharedRowsAndColumnsThenFillUp) {
    for (uint64_t seed : {1u, 5u, 9u}) {
        TestBoard board({"###", "###", "###"}, 4, seed);
        const auto picked = board.field().GetRandomItems(5, true, true);
        ASSERT_EQ(picked.size(), 5u);
        std::set<int> rows, cols;
        for (std::size_t i = 0; i < 3; ++i) {
            rows.insert(picked[i]->pos.y);
            cols.insert(picked[i]->pos.x);
        }
        EXPECT_EQ(rows.size(), 3u) << seed;
        EXPECT_EQ(cols.size(), 3u) << seed;
        EXPECT_EQ(std::set<Item*>(picked.begin(), picked.end()).size(), 5u) << "no piece twice";
    }
}

TEST(RandomItems, CountIsBoundedByTheBoardAndCandidates) {
    TestBoard board({"#.", "##"});
    EXPECT_EQ(board.field().GetRandomItems(50, true, false).size(), 3u);
    EXPECT_TRUE(board.field().GetRandomItems(-2, true, false).empty());
    for (Item* i : board.field().GetAllItems()) i->gameObject().tag = "Bonus";
    EXPECT_TRUE(board.field().GetRandomItems(3, true, false).empty());
}

} // namespace
} // namespace boardtest
