// The target player: what it reads off the board, which tap it values most
// for the targets, obstacles and collectables, and that a seed replays its play.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BoardSnapshot.h"
#include "LevelSimulator.h"
#include "TargetPlayer.h"
#include "level/PlayBoard.h"

namespace {

using boardtest::TestBoard;
using levels::BoardSnapshot;
using levels::TargetPlayer;
using Zephrane::Scripts::Items::Item;

engine::Json Placed(const std::string& prefab, int color = 0) {
    return {{"type", "Item"}, {"prefab", prefab}, {"color", color}};
}

// The best tap's piece on this board for these wanted pictures.
Item* BestTap(TestBoard& board, const TargetPlayer::Wanted& wanted) {
    board.harness().Frame();
    const BoardSnapshot snapshot = BoardSnapshot::Of(board.field());
    const auto taps = TargetPlayer::Candidates(board.world(), snapshot, wanted);
    if (taps.empty()) return nullptr;
    return std::max_element(taps.begin(), taps.end(), [](const auto& a, const auto& b) { return a.value < b.value; })
        ->piece;
}

TEST(TargetPlayer, TheSnapshotReadsEachCellsPictureAndKind) {
    TestBoard board({"0B", "1I"}, 4, 7, {{'B', Placed("Box")}, {'I', Placed("Ingredient")}});
    const BoardSnapshot snapshot = BoardSnapshot::Of(board.field());
    ASSERT_EQ(snapshot.width, 2);
    EXPECT_EQ(snapshot.At(0, 0).picture, "block_0");
    EXPECT_TRUE(snapshot.At(0, 0).matchable);
    EXPECT_EQ(snapshot.At(1, 0).picture, "box");
    EXPECT_TRUE(snapshot.At(1, 0).obstacle);
    EXPECT_TRUE(snapshot.At(1, 1).collectable);
}

TEST(TargetPlayer, AWantedColourBeatsABiggerGroupOfAnother) {
    TestBoard board({"00001", "23231", "32321"}, 4);
    Item* tap = BestTap(board, {{"block_1", 10}});
    ASSERT_NE(tap, nullptr);
    EXPECT_EQ(tap->Color(), 1);
    Item* plain = BestTap(board, {});
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->Color(), 0) << "with nothing wanted the bigger group goes";
}

TEST(TargetPlayer, AGroupBesideAWantedObstacleGoesFirst) {
    TestBoard board({"00B2", "2321", "3211"}, 4, 7, {{'B', Placed("Box")}});
    Item* tap = BestTap(board, {{"box", 5}});
    ASSERT_NE(tap, nullptr);
    EXPECT_EQ(tap->Color(), 0) << "the pair of 0s cracks the box; the three 1s lie away from it";
}

TEST(TargetPlayer, ClearingUnderAWantedCollectableBringsItDown) {
    TestBoard board({"I23", "013", "012"}, 4, 7, {{'I', Placed("Ingredient")}});
    Item* tap = BestTap(board, {{"ingredient", 1}});
    ASSERT_NE(tap, nullptr);
    EXPECT_EQ(tap->Color(), 0) << "the 0s lie under the ingredient";
}

TEST(TargetPlayer, ASeedReplaysTheSamePlay) {
    const levels::LevelSimulator simulator(BW_CONTENT_DIR, levels::Player::Targets);
    const auto first = simulator.Run(2, 7);
    ASSERT_TRUE(first.error.empty()) << first.error;
    EXPECT_TRUE(first.finished);
    EXPECT_GT(first.movesMade, 0);
    const auto again = simulator.Run(2, 7);
    EXPECT_EQ(again.won, first.won);
    EXPECT_EQ(again.score, first.score);
    EXPECT_EQ(again.movesMade, first.movesMade);
}

TEST(TargetPlayer, NamesOfThePlayers) {
    EXPECT_EQ(levels::PlayerFromName("greedy"), levels::Player::Greedy);
    EXPECT_EQ(levels::PlayerFromName("targets"), levels::Player::Targets);
    EXPECT_FALSE(levels::PlayerFromName("random"));
    EXPECT_STREQ(levels::PlayerName(levels::Player::Targets), "targets");
}

} // namespace

#include <fstream>

#include "CurveChart.h"

namespace {

// The chart reads each level's results in level order and stops at the first missing file.
TEST(CurveChart, ReadsEveryLevelsResultsAndDrawsThem) {
    const auto root = std::filesystem::temp_directory_path() / ("bw-curve-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Levels");
    auto write = [&](int level, const std::string& aggregate) {
        std::ofstream(root / "Levels" / ("Level_" + std::to_string(level) + ".json"))
            << R"({"num": )" << level << R"(, "moves": 10, "simulationAggregate": )" << aggregate << "}";
    };
    write(1, R"([{"winChance": 90, "fail": false, "moves": 6}, {"winChance": 90, "fail": false, "moves": 4},
                 {"winChance": 90, "fail": true, "moves": 0}])");
    write(2, "[]");
    write(4, R"([{"winChance": 10, "fail": false, "moves": 1}])"); // after a gap: not read
    auto points = levels::CurveChart::Read(root);
    ASSERT_TRUE(points) << points.error();
    ASSERT_EQ(points->size(), 2u);
    EXPECT_EQ(points.value()[0].winChance, 90);
    EXPECT_DOUBLE_EQ(points.value()[0].movesLeftOnWins, 5.0) << "the limit less the moves made, over the wins only";
    EXPECT_EQ(points.value()[1].winChance, 0) << "a level never balanced";
    const std::string svg = levels::CurveChart::Svg(points.value());
    EXPECT_EQ(svg.rfind("<svg", 0), 0u);
    EXPECT_NE(svg.find("<polyline"), std::string::npos);
    std::filesystem::remove_all(root);
}

} // namespace
