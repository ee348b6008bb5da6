// The level build and the board's queries.
#include "TestBoard.h"
#include "board/Square.h"

namespace boardtest {
namespace {

using Zephrane::Scripts::Square;

using LevelHandle = Vector2Int;

// Entries come in the order left, right, up, down, with y growing downward. A neighbour off the
// grid is not dropped but reported as {-1000, 0}, so the list keeps four entries and a caller can
// go by index.
TEST(Queries, CrossVectorsMarkDirectionsOffTheGrid) {
    SandboxBoard board({"###", "###", "###"});
    const auto v = board.field().GetCrossVectors({0, 0});
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0], (Vector2Int{-1000, 0}));
    EXPECT_EQ(v[1], (Vector2Int{1, 0}));
    EXPECT_EQ(v[2], (Vector2Int{-1000, 0}));
    EXPECT_EQ(v[3], (Vector2Int{0, 1}));
}

// '.' is a hole, and a digit is a piece of that colour. From (0, 0) the left and up neighbours are
// off the grid and come back as null; from (1, 0) the right neighbour is the hole at (2, 0), which
// gives null as well.
TEST(Queries, ItemsCrossKeepsFourEntriesLeftRightUpDown) {
    SandboxBoard board({"01.", "23#", "###"});
    const auto cross = board.field().GetItemsCross(*board.at(0, 0));
    ASSERT_EQ(cross.size(), 4u);
    EXPECT_EQ(cross[0], nullptr);
    EXPECT_EQ(cross[1], board.at(1, 0));
    EXPECT_EQ(cross[2], nullptr);
    EXPECT_EQ(cross[3], board.at(0, 1));
    const auto beside = board.field().GetItemsCross(*board.at(1, 0));
    EXPECT_EQ(beside[1], nullptr) << "a hole holds no piece";
}

// Radius 2 spans 5 x 5 cells with the centre counted, hence 25. Around the corner only columns 0
// to 2 and rows 0 to 2 exist, hence 9.
TEST(Queries, ItemsAroundTheMiddleOfAFullBoardIsTwentyFive) {
    SandboxBoard board(std::vector<std::string>(9, "#########"));
    const auto around = board.field().GetItemsAround({4, 4}, 2);
    EXPECT_EQ(around.size(), 25u);
    EXPECT_EQ(board.field().GetItemsAround({0, 0}, 2).size(), 9u);
}

TEST(Queries, SquareLookupClampsOnlyWhenAsked) {
    SandboxBoard board({"###", "###"});
    EXPECT_EQ(board.field().GetSquare(5, -1, false), nullptr);
    // The board is 3 wide and 2 high, so x 5 is pulled back to 2 and y -1 up to 0.
    Square* clamped = board.field().GetSquare(5, -1, true);
    ASSERT_NE(clamped, nullptr);
    EXPECT_EQ(clamped->pos, (Vector2Int{2, 0}));
    EXPECT_EQ(board.field().GetItem(-1, 0), nullptr);
}

TEST(Build, AHoleHasAHiddenCellAndNeverAPiece) {
    SandboxBoard board({"##.#", "####", "####"});
    Square* hole = board.field().GetSquare(2, 0, false);
    ASSERT_NE(hole, nullptr);
    EXPECT_EQ(hole->gameObject().name, "Square_2_0");
    EXPECT_FALSE(hole->CanMoveIn());
    // The hidden sprite is checked only after a frame has run, not straight after the build.
    board.harness().Frame();
    EXPECT_FALSE(hole->sprite->activeSelf());
    EXPECT_EQ(board.at(2, 0), nullptr);
    EXPECT_NE(board.at(2, 1), nullptr);
}

TEST(Build, CellsAreCentredOnThePivotAndWorldRectIsSet) {
    SandboxBoard board({"####", "####"});
    const auto rect = board.field().worldRect;
    EXPECT_NEAR(rect.Center().x, 0, 1e-4);
    EXPECT_NEAR(rect.Center().y, 0, 1e-4);
    EXPECT_NEAR(rect.width, 4 * board.field().sqSize.x, 1e-4);
    EXPECT_NEAR(rect.height, 2 * board.field().sqSize.y, 1e-4);
}

// With four colours the random draw stays in 0 to 3. Colour 5 lies outside that range, so finding
// it at (0, 0) proves it came from the level text and not from a lucky draw.
TEST(Build, LevelPiecesKeepTheirColourAndRandomOnesFillTheRest) {
    SandboxBoard board({"5#", "#4"}, 4);
    EXPECT_EQ(board.at(0, 0)->Color(), 5);
    EXPECT_TRUE(board.at(0, 0)->premadeFromEditor);
    EXPECT_FALSE(board.at(1, 0)->premadeFromEditor);
    EXPECT_LT(board.at(1, 0)->Color(), 4);
}

TEST(Build, NoBottomArrowsWithoutPiecesThatLeaveAtTheBottom) {
    SandboxBoard board({"##", "##"});
    for (auto* s : board.field().squares) EXPECT_FALSE(s->bottom);
}

} // namespace
} // namespace boardtest
