// Falling and refill: where pieces land, where refill stops, where new blocks appear.
#include <cmath>

#include "TestBoard.h"
#include "board/OverlapItem.h"
#include "board/Square.h"
#include "engine/SpriteMask.h"
#include "engine/SpriteRenderer.h"

namespace boardtest {
namespace {

// Empties a single cell by writing null over a 1 x 1 block. Nothing falls or refills until
// PrepareFallItems or GenItems is called.
void Remove(SandboxBoard& board, int x, int y) { board.field().FillItemsArray(nullptr, x, y, {1, 1}, true); }

// An overlay that holds whatever drops into its cell, laid over an empty cell.
Zephrane::Scripts::Items::OverlapItem* LayFixedOverlay(SandboxBoard& board, int x, int y) {
    auto* obj = board.field().GetPooledObject("Chain");
    auto* overlay = obj->GetComponent<Zephrane::Scripts::Items::OverlapItem>();
    overlay->fixedItem = true;
    // The overlay's own pos and index have to agree with the slot it takes in overlapItems, so all
    // three come from the same cell.
    const int idx = board.field().IndexOf({x, y});
    overlay->pos = {x, y};
    overlay->index = idx;
    board.field().overlapItems[static_cast<std::size_t>(idx)] = overlay;
    return overlay;
}

// Runs frames until no piece is falling or the time limit of 5 is used up. It does not fail by
// itself, so callers check the landing position afterwards.
void Settle(SandboxBoard& board) {
    board.harness().RunUntil([&] { return !board.field().AnyFalling(); }, 5);
}

// Emptying row 2 leaves the hole in row 1 as the only thing between the piece and the bottom. The
// piece has to pass the hole, not stop above it.
TEST(Falling, BlockFallsThroughAHoleAndLandsOnTheBottom) {
    SandboxBoard board({"1", ".", "2"});
    Item* top = board.at(0, 0);
    Remove(board, 0, 2);
    board.field().PrepareFallItems();
    // The arrays show where pieces will be before they get there.
    EXPECT_EQ(board.at(0, 2), top);
    EXPECT_EQ(board.at(0, 0), nullptr);
    EXPECT_TRUE(top->falling);
    Settle(board);
    const auto cell = board.field().GetWorldPosition({0, 2});
    EXPECT_NEAR(top->transform().position().y, cell.y, 1e-4);
    EXPECT_FALSE(top->falling);
}

// Rows 2 and 3 are emptied and the overlay covers row 2. The piece from row 1 drops into row 2 and
// is held, the one from row 0 follows to row 1, and row 3 stays empty.
TEST(Falling, BlockDropsIntoACellUnderAFixedOverlayButNeverPastIt) {
    SandboxBoard board({"1", "2", "3", "4"});
    Item* first = board.at(0, 1);
    Item* second = board.at(0, 0);
    Remove(board, 0, 2);
    Remove(board, 0, 3);
    LayFixedOverlay(board, 0, 2);
    board.field().PrepareFallItems();
    EXPECT_EQ(board.at(0, 2), first);
    EXPECT_EQ(board.at(0, 3), nullptr);
    EXPECT_EQ(board.at(0, 1), second); // stops on top of it
    Settle(board);
    // A second pass, with row 3 still empty, shows that the held piece is not released once it has
    // landed.
    board.field().PrepareFallItems();
    EXPECT_EQ(board.at(0, 2), first) << "a piece held by a fixed overlay stays";
    EXPECT_EQ(board.at(0, 3), nullptr);
}

// Rows 1 and 2 are empty and row 3 is occupied, so the piece goes two cells down in one fall and
// its target is row 2.
TEST(Falling, PieceLandsOnTheFirstOccupiedCellBelow) {
    SandboxBoard board({"1", "#", "#", "2"});
    Item* top = board.at(0, 0);
    Remove(board, 0, 1);
    Remove(board, 0, 2);
    board.field().PrepareFallItems();
    EXPECT_EQ(board.at(0, 2), top);
}

// The refill loop leaves falling pieces alone, so only the fall itself can carry
// the block on when the cell under its landing cell empties.
TEST(Falling, AFallCarriesOnWhenTheCellBelowEmptiesMidway) {
    SandboxBoard board({"1", "#", "#", "#", "2"});
    Item* top = board.at(0, 0);
    Remove(board, 0, 1);
    Remove(board, 0, 2);
    board.field().PrepareFallItems();
    ASSERT_EQ(board.at(0, 2), top);
    // Puts the piece in mid-air before the cell below its target is emptied.
    board.harness().Frames(2);
    // An unchanged start time later proves that it is still the same fall, since a restarted one
    // would have a new time.
    const float began = top->startTimeGlobal;
    Remove(board, 0, 3);
    // Emptying the cell does not redirect the piece by itself; the running fall picks up the
    // change, so frames have to pass first.
    board.harness().RunUntil([&] { return board.at(0, 3) == top; }, 2);
    EXPECT_EQ(board.at(0, 3), top);
    EXPECT_TRUE(top->falling) << "redirected, not landed and restarted";
    EXPECT_FLOAT_EQ(top->startTimeGlobal, began);
    Settle(board);
    EXPECT_NEAR(top->transform().position().y, board.field().GetWorldPosition({0, 3}).y, 1e-4);
    // Landing resets the start time to zero.
    EXPECT_EQ(top->startTimeGlobal, 0);
}

// The fixed piece in row 3 splits the column. Refill sees rows 0 to 2, whose lowest empty cell is
// row 2, and makes three blocks. Row 4 is empty too but cut off, so neither refill nor falling may
// reach it.
TEST(Refill, ImmovablePieceStopsRefillBelowIt) {
    SandboxBoard board({"#", "#", "#", "1", "#"});
    board.at(0, 3)->fixedPosition = true;
    for (int y : {0, 1, 2, 4}) Remove(board, 0, y);
    EXPECT_EQ(board.field().GetBottomEmptySquare(0), 2);
    const auto made = board.field().GenItems(true);
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[0], board.at(0, 2));
    EXPECT_EQ(board.at(0, 4), nullptr);
    board.field().PrepareFallItems();
    EXPECT_EQ(board.at(0, 4), nullptr) << "nothing falls past an immovable piece";
}

TEST(Refill, NewBlocksSpawnStackedAboveTheBoardLowestFirst) {
    SandboxBoard board({"##", "##", "##"});
    for (int y = 0; y < 3; ++y) Remove(board, 0, y);
    const auto made = board.field().GenItems(true);
    ASSERT_EQ(made.size(), 3u);
    // The board is centred on the origin, so its top edge is positive and the factor places the
    // first block above it.
    const float base = board.field().worldRect.yMax() * 1.08f;
    const float step = board.field().sqSize.y;
    // Block k is bound for row 2 - k and starts k cell heights above the base. The order of
    // spawning therefore matches the order of landing, and no block has to pass another. These
    // heights hold only before the first frame of falling, so they are checked ahead of Settle.
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(made[static_cast<std::size_t>(k)]->pos.y, 2 - k) << "the first is bound for the lowest empty cell";
        EXPECT_NEAR(made[static_cast<std::size_t>(k)]->transform().position().y, base + step * static_cast<float>(k),
                    1e-4);
    }
    Settle(board);
    for (int y = 0; y < 3; ++y)
        EXPECT_NEAR(board.at(0, y)->transform().position().y, board.field().GetWorldPosition({0, y}).y, 1e-4);
}

// New blocks start above the board: they are masked there, and the board's mask
// ends at its top edge, so they show only once they fall in.
TEST(Refill, NewBlocksAreHiddenAboveTheBoardsTop) {
    SandboxBoard board({"##", "##"});
    Remove(board, 1, 0);
    const auto* mask = board.field().GetComponent<engine::SpriteMask>();
    ASSERT_NE(mask, nullptr) << "the board has no mask";
    EXPECT_NEAR(mask->area.yMax(), board.field().worldRect.yMax(), 1e-4);
    // A resting piece must lie inside the mask; otherwise a misplaced mask would also satisfy the
    // check on the new block below.
    EXPECT_TRUE(mask->area.Contains(board.at(0, 1)->transform().position().xy()));
    const auto made = board.field().GenItems(true);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_FALSE(mask->area.Contains(made[0]->transform().position().xy())) << "it starts above the top";
    // Each sprite under the block needs the flag, because a child without it would still be drawn
    // above the board.
    for (auto* sprite : made[0]->gameObject().GetComponentsInChildren<engine::SpriteRenderer>())
        EXPECT_TRUE(sprite->visibleInsideMask) << sprite->gameObject().name << " shows above the board";
}

// A hole is null in the item array just like an emptied cell, yet refill must not take it for one:
// a direct CreateItem there gives null, and GenItems finds nothing to fill.
TEST(Refill, NothingIsCreatedInAHole) {
    SandboxBoard board({"#.#", "###"});
    EXPECT_EQ(board.at(1, 0), nullptr);
    EXPECT_EQ(board.field().CreateItem("Item", 1, {1, 0}), nullptr);
    EXPECT_TRUE(board.field().GenItems(true).empty());
}

TEST(Falling, FallFreezesWhileTheLevelIsWon) {
    SandboxBoard board({"1", "#", "#", "#", "#", "2"});
    Item* top = board.at(0, 0);
    for (int y = 1; y < 5; ++y) Remove(board, 0, y);
    board.field().PrepareFallItems();
    board.harness().Frames(3);
    board.manager().SetGameState(GameState::Win);
    // Taken after three frames, when the piece is already on its way down from row 0 to row 4.
    const float frozenAt = top->transform().position().y;
    board.harness().RunFor(1);
    EXPECT_FLOAT_EQ(top->transform().position().y, frozenAt);
    // The fall is paused, not ended: the flag stays set, so waiting for the board to settle makes
    // sense only after play resumes.
    EXPECT_TRUE(top->falling);
    board.manager().SetGameState(GameState::Playing);
    Settle(board);
    // Once resumed, the piece still reaches the target chosen before the pause.
    EXPECT_NEAR(top->transform().position().y, board.field().GetWorldPosition({0, 4}).y, 1e-4);
}

} // namespace
} // namespace boardtest
