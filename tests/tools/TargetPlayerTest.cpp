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

// Builds the placement of a non-block piece for the letters in a test board's rows. The colour
// stays 0 unless a test passes one.
engine::Json Placed(const std::string& prefab, int color = 0) {
    return {{"type", "Item"}, {"prefab", prefab}, {"color", color}};
}

// The best tap's piece on this board for these wanted pictures.
Item* BestTap(TestBoard& board, const TargetPlayer::Wanted& wanted) {
    // The frame runs before the copy is taken, so the snapshot and the live board handed to
    // Candidates show the same state.
    board.harness().Frame();
    const BoardSnapshot snapshot = BoardSnapshot::Of(board.field());
    const auto taps = TargetPlayer::Candidates(board.world(), snapshot, wanted);
    // No tap at all gives null, which the tests assert against before reading a colour. It also
    // keeps max_element from returning the end of an empty list, which must not be dereferenced.
    if (taps.empty()) return nullptr;
    // On equal values max_element keeps the earliest candidate, so the tests below use boards
    // where one tap should be worth strictly more.
    return std::max_element(taps.begin(), taps.end(), [](const auto& a, const auto& b) { return a.value < b.value; })
        ->piece;
}

// Row 0 is the first string and x runs along it, so "0B" over "1I" puts the box at (1, 0) and the
// ingredient at (1, 1).
TEST(TargetPlayer, TheSnapshotReadsEachCellsPictureAndKind) {
    TestBoard board({"0B", "1I"}, 4, 7, {{'B', Placed("Box")}, {'I', Placed("Ingredient")}});
    const BoardSnapshot snapshot = BoardSnapshot::Of(board.field());
    // At does no range check, so a wrong width has to stop the test before any cell is read.
    ASSERT_EQ(snapshot.width, 2);
    EXPECT_EQ(snapshot.At(0, 0).picture, "block_0");
    EXPECT_TRUE(snapshot.At(0, 0).matchable);
    EXPECT_EQ(snapshot.At(1, 0).picture, "box");
    EXPECT_TRUE(snapshot.At(1, 0).obstacle);
    EXPECT_TRUE(snapshot.At(1, 1).collectable);
}

// The 0s form a group of four along the top row and the 1s a group of three down the last column.
// Wanting block_1 must outweigh that one extra block, and the second call without wants shows that
// size decides otherwise.
TEST(TargetPlayer, AWantedColourBeatsABiggerGroupOfAnother) {
    TestBoard board({"00001", "23231", "32321"}, 4);
    Item* tap = BestTap(board, {{"block_1", 10}});
    ASSERT_NE(tap, nullptr);
    EXPECT_EQ(tap->Color(), 1);
    Item* plain = BestTap(board, {});
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->Color(), 0) << "with nothing wanted the bigger group goes";
}

// The box at (2, 0) touches the pair of 0s at (0, 0) and (1, 0). The larger group of 1s at (3, 1),
// (2, 2) and (3, 2) has no side in common with it, so size alone would pick the wrong tap.
TEST(TargetPlayer, AGroupBesideAWantedObstacleGoesFirst) {
    TestBoard board({"00B2", "2321", "3211"}, 4, 7, {{'B', Placed("Box")}});
    Item* tap = BestTap(board, {{"box", 5}});
    ASSERT_NE(tap, nullptr);
    EXPECT_EQ(tap->Color(), 0) << "the pair of 0s cracks the box; the three 1s lie away from it";
}

// The 0s, the 1s and the 3s are all pairs, so group size cannot decide. The 0s alone share the
// ingredient's column, below it, and removing them lets it fall two rows.
TEST(TargetPlayer, ClearingUnderAWantedCollectableBringsItDown) {
    TestBoard board({"I23", "013", "012"}, 4, 7, {{'I', Placed("Ingredient")}});
    Item* tap = BestTap(board, {{"ingredient", 1}});
    ASSERT_NE(tap, nullptr);
    EXPECT_EQ(tap->Color(), 0) << "the 0s lie under the ingredient";
}

// Both runs use the same simulator object, so this also catches state left behind by the first
// play that would change the second.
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

// A name that belongs to no player must give a result that tests false, not fall back to one of
// the players.
TEST(TargetPlayer, NamesOfThePlayers) {
    EXPECT_EQ(levels::PlayerFromName("greedy"), levels::Player::Greedy);
    EXPECT_EQ(levels::PlayerFromName("targets"), levels::Player::Targets);
    EXPECT_FALSE(levels::PlayerFromName("random"));
    EXPECT_STREQ(levels::PlayerName(levels::Player::Targets), "targets");
}

} // namespace

#include <fstream>

#include "CurveChart.h"
#include "CurvePicture.h"

namespace {

// The chart reads each level's results in level order and stops at the first missing file.
TEST(CurveChart, ReadsEveryLevelsResultsAndDrawsThem) {
    // The process id in the folder name keeps test processes running at the same time out of each
    // other's files.
    const auto root = std::filesystem::temp_directory_path() / ("bw-curve-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Levels");
    // The stream is a temporary that closes at the end of the statement, so each file is complete
    // on disk before Read opens it.
    auto write = [&](int level, const std::string& aggregate) {
        std::ofstream(root / "Levels" / ("Level_" + std::to_string(level) + ".json"))
            << R"({"num": )" << level << R"(, "moves": 10, "simulationAggregate": )" << aggregate << "}";
    };
    // With a limit of 10, the wins left 10 - 6 = 4 and 10 - 4 = 6 moves, a mean of 5. Counting the
    // failed run's 10 as well would give 6.7.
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

// The painted chart: the curve crosses each level's column at its win chance,
// the bars stand on the axis as high as the moves left, and the file is a PNG
// of the chart's size.
TEST(CurveChart, PaintsTheCurveAndBarsAndWritesAPng) {
    // Level 1 has the most moves left, 10, so its bar fills the plot and level 2's 5 moves reach
    // exactly half way up.
    const std::vector<levels::CurvePoint> points{{1, 100, 10}, {2, 50, 5}, {3, 0, 0}};
    const frontend::PixelImage picture = levels::CurvePicture::Paint(points);
    ASSERT_EQ(picture.width(), levels::CurveChart::kWidth);
    ASSERT_EQ(picture.height(), levels::CurveChart::kHeight);
    // Plot area: 70 px in from the left and right, 50 from the top, 60 from the bottom; three columns.
    const float plotWidth = levels::CurveChart::kWidth - 140.f, plotHeight = levels::CurveChart::kHeight - 110.f;
    // The centre of a column, as the painter places it: with a plot 1060 px wide, column 1 lies at
    // 70 + 1060 * 1.5 / 3 = 600.
    auto column = [&](int i) { return static_cast<int>(70 + plotWidth * (i + 0.5f) / 3); };
    // Rows count downwards, so 100 % is row 50, 50 % is row 255 and 0 % is row 460.
    auto percentRow = [&](double percent) { return static_cast<int>(50 + plotHeight * (1 - percent / 100)); };
    // This corner lies left of the plot and below its axis, clear of bars, curve and grid, so it
    // serves as the reference for the bar checks.
    const engine::Color background = picture.At(5, levels::CurveChart::kHeight - 5);
    const engine::Color curve = picture.At(column(1), percentRow(50));
    EXPECT_GT(curve.r, 0.9f) << "the yellow line passes level 2 at 50 %";
    EXPECT_GT(curve.g, 0.7f);
    EXPECT_LT(curve.b, 0.4f);
    // Row 315 is inside the bar, which spans rows 255 to 460, and clear of the curve at 255 and
    // the 25 % grid line near 357.
    const engine::Color bar = picture.At(column(1), percentRow(50) + 60); // level 2: half the tallest bar
    EXPECT_GT(bar.g, background.g + 0.2f) << "the green bar stands under the line";
    // 20 px right of the last column's centre is past the curve's end but still within the width a
    // bar would have. The 20 % row falls between grid lines.
    const engine::Color noBar = picture.At(column(2) + 20, percentRow(20));
    EXPECT_NEAR(noBar.g, background.g, 0.02f) << "no bar where no moves were left";

    const auto file = std::filesystem::temp_directory_path() / ("bw-curve-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(levels::CurvePicture::WritePng(file, points));
    std::ifstream in(file, std::ios::binary);
    // A PNG starts with 8 signature bytes, then the header chunk's length and type at 8 and 12,
    // its width at 16 and its height at 20, so 24 bytes are enough.
    std::string header(24, '\0');
    in.read(header.data(), 24);
    EXPECT_EQ(header.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // Each byte goes through unsigned char because a plain char may be signed, and a byte above
    // 127 would then spread its sign over the higher bits.
    auto bigEndian = [&](std::size_t at) {
        return (static_cast<unsigned char>(header[at]) << 24) | (static_cast<unsigned char>(header[at + 1]) << 16) |
               (static_cast<unsigned char>(header[at + 2]) << 8) | static_cast<unsigned char>(header[at + 3]);
    };
    EXPECT_EQ(bigEndian(16), static_cast<unsigned>(levels::CurveChart::kWidth));
    EXPECT_EQ(bigEndian(20), static_cast<unsigned>(levels::CurveChart::kHeight));
    std::filesystem::remove(file);
}

} // namespace
