// Obstacles and special blocks: layers, snails, aquariums, spreading jelly,
// covers and collectables. Each case is a small level drawn as a picture.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "PlayBoard.h"
#include "board/Aquarium.h"
#include "board/JellySpreading.h"
#include "board/LayeredBlock.h"
#include "board/OverlapItem.h"
#include "board/SaveTransformPositions.h"
#include "board/Snail.h"
#include "board/Square.h"

namespace boardtest {
namespace {

using Zephrane::Scripts::Items::Aquarium;
using Zephrane::Scripts::Items::JellySpreading;
using Zephrane::Scripts::Items::OverlapItem;
using Zephrane::Scripts::Items::Snail;

// Builds the entry that a letter of a level picture stands for. Callers add further keys to the
// returned copy, and the colour stays 0 for pieces whose case does not depend on it.
engine::Json Placed(const std::string& prefab, int color = 0) {
    return {{"type", "Item"}, {"prefab", prefab}, {"color", color}};
}

engine::Json Layered(const std::string& prefab, int layer) {
    auto cell = Placed(prefab);
    cell["layer"] = layer;
    return cell;
}

// A block of the given colour under a cover.
engine::Json Covered(const std::string& cover, int color) {
    auto cell = Placed("Item", color);
    // The cover is named inside the block's own entry, so one letter yields two pieces: the block
    // in the cell and the cover reached through its overlapItem().
    cell["overlapBlockObject"] = cover;
    return cell;
}

// Every picture the board reports as destroyed, in order.
class Reports {
public:
    // Only reports sent after construction are recorded, so the cases that play the board create
    // this after Play() and count just what their own hits cause. The handler keeps a pointer to
    // this object and writes into its list.
    Reports()
        : sub_(LevelManager::OnDestroySprite.Subscribe(
              [this](std::string sprite, engine::Vec2, Item*, std::function<void(bool)>) {
                  sprites.push_back(sprite);
              })) {}
    int Count(const std::string& sprite) const {
        return static_cast<int>(std::count(sprites.begin(), sprites.end(), sprite));
    }
    // Declared before the subscription, so the list exists before the handler can be called and is
    // destroyed after the subscription is.
    std::vector<std::string> sprites;

private:
    engine::Subscription sub_;
};

// A tap as the player makes it, once the board has listed its groups; it applies at the next step.
void Tap(TestBoard& board, int x, int y) {
    board.harness().Frame();
    // A failed ASSERT returns from Tap alone; the calling test goes on with its next line. The
    // check keeps a tap on an empty cell from dereferencing null.
    ASSERT_NE(board.at(x, y), nullptr);
    board.at(x, y)->ActivateItem();
    board.harness().Frame();
}

// Looks for this very piece by address, wherever it stands, so it still answers correctly after a
// move in which the piece may have dropped to another cell.
bool OnBoard(TestBoard& board, const Item* piece) {
    const auto all = board.field().GetAllItems();
    return std::find(all.begin(), all.end(), piece) != all.end();
}

// Counts the layer objects that exist and are switched on. The piece must have a layeredBlock. The
// result is one less than the layers left: a crate with currentLayer 3 shows 2, and one on its
// last layer shows 0.
int ShownLayers(const Item* piece) {
    int shown = 0;
    for (const auto& layer : piece->layeredBlock->objects) shown += layer && layer->activeSelf() ? 1 : 0;
    return shown;
}

// --- layers

TEST(LayeredBlock, PlacedWithThreeLayersTakesThreeHitsShowingOneLayerLessEachTime) {
    TestBoard board({"C1", "23"}, 4, 7, {{'C', Layered("Crate", 3)}});
    board.Play();
    Reports reports;
    Item* crate = board.at(0, 0);
    ASSERT_NE(crate, nullptr);
    ASSERT_NE(crate->layeredBlock, nullptr);
    EXPECT_EQ(crate->layeredBlock->currentLayer, 3);
    EXPECT_EQ(ShownLayers(crate), 2);
    for (int hit = 1; hit <= 2; ++hit) {
        // Hits under one move number count as one, so each hit that should cost a layer needs a
        // new number first.
        ++board.manager().moveCounter;
        crate->DestroyItemStart();
        EXPECT_EQ(board.at(0, 0), crate) << "hit " << hit << " leaves it on the board";
        // Hit 1 leaves one object and hit 2 leaves none, yet the crate still stands: its last
        // layer has no object of its own here, and it takes the third hit to remove it.
        EXPECT_EQ(ShownLayers(crate), 2 - hit);
        EXPECT_EQ(reports.Count("crate"), 0) << "a layer is not a destruction";
    }
    ++board.manager().moveCounter;
    crate->DestroyItemStart();
    EXPECT_EQ(board.at(0, 0), nullptr);
    // The pointer is still read after the crate has left its cell: a destroyed piece is switched
    // off, not freed at once.
    EXPECT_FALSE(crate->gameObject().activeSelf());
    EXPECT_EQ(reports.Count("crate"), 1);
}

// Two blocks of the tapped group touch the crate; the move still costs it one layer.
TEST(LayeredBlock, LosesOneLayerPerMoveHoweverManyNeighboursGo) {
    // The group is (0, 0), (0, 1) and (1, 1). The crate at (1, 0) has the first on its left and
    // the last below it, so it is reached twice in one move.
    TestBoard board({"0C1", "002", "123"}, 4, 7, {{'C', Layered("Crate", 3)}});
    board.Play();
    Item* crate = board.at(1, 0);
    Tap(board, 0, 0);
    // 3 - 1 = 2; charging each touching block would leave 1.
    EXPECT_EQ(crate->layeredBlock->currentLayer, 2);
    EXPECT_TRUE(OnBoard(board, crate));
}

// --- snail

TEST(Snail, TwoBlocksOfOneGroupBesideItAreOneHitAndALaterWaveFinishesIt) {
    TestBoard board({"0S1", "002", "123"}, 4, 7, {{'S', Placed("Snail")}});
    board.Play();
    Reports reports;
    auto* snail = dynamic_cast<Snail*>(board.at(1, 0));
    ASSERT_NE(snail, nullptr);
    Tap(board, 0, 0);
    // A snail starts with 2 hp here: two touching blocks take one, and the hit under the next move
    // number takes the other.
    EXPECT_EQ(snail->hp, 1) << "both neighbours fall in the same wave";
    // Checked across the whole board and not at (1, 0), because the group also emptied the cell
    // below the snail.
    EXPECT_TRUE(OnBoard(board, snail));
    EXPECT_EQ(reports.Count("snail"), 0);
    ++board.manager().moveCounter; // the next move's bonus reaches it
    snail->DestroyItemStart();
    EXPECT_FALSE(snail->gameObject().activeSelf());
    EXPECT_EQ(reports.Count("snail"), 1);
}

TEST(Snail, TwoBonusesInOneWaveCostOneHp) {
    TestBoard board({"S1", "23"}, 4, 7, {{'S', Placed("Snail")}});
    board.Play();
    auto* snail = dynamic_cast<Snail*>(board.at(0, 0));
    ASSERT_NE(snail, nullptr);
    // The move number is set by hand and the hits are called directly, with no frame between them,
    // so nothing but this number tells one wave from the next.
    board.manager().moveCounter = 1;
    snail->DestroyItemStart();
    snail->DestroyItemStart();
    EXPECT_EQ(snail->hp, 1);
    EXPECT_EQ(board.at(0, 0), snail);
    // A changed number lets the third call count: hp goes from 1 to 0 and the cell is emptied.
    board.manager().moveCounter = 2;
    snail->DestroyItemStart();
    EXPECT_EQ(board.at(0, 0), nullptr);
}

// --- aquarium

// The fish target as the target display would answer for it.
struct FishTarget {
    // Fish still wanted. The test's own subscription lowers it at each fish report, so one release
    // can close the target for the next hit.
    int left = 2;
    bool shown = true;
};

// One run: the target's starting state, how many separate hits the aquarium takes, and how many
// fish reports must follow. With the target shown that is the smaller of hits and left; without
// it, none.
struct AquariumCase {
    const char* name;
    FishTarget target;
    int hits;
    int fishReleased;
};

class AquariumHits : public ::testing::TestWithParam<AquariumCase> {};

TEST_P(AquariumHits, ReleaseAFishPerHitWhileTheFishTargetIsOpen) {
    const auto& c = GetParam();
    TestBoard board({"A1", "23"}, 4, 7, {{'A', Placed("Aquarium")}});
    board.Play();
    // A copy, since the parameter is const. The query and the counter below both capture this one
    // object, which is how a released fish changes the next answer.
    FishTarget target = c.target;
    board.field().targetOpenFor = [&target](const std::string& picture) -> std::optional<bool> {
        // The answer has three values: nothing when no shown target wants the picture, true while
        // fish are missing, false once the target is met. Only true lets a fish out.
        if (!target.shown || picture != "fish") return std::nullopt;
        return target.left > 0;
    };
    Reports reports;
    auto counter = LevelManager::OnDestroySprite.Subscribe(
        [&target](std::string sprite, engine::Vec2, Item*, std::function<void(bool)>) {
            if (sprite == "fish") --target.left;
        });
    Item* aquarium = board.at(0, 0);
    ASSERT_NE(dynamic_cast<Aquarium*>(aquarium), nullptr);
    for (int i = 0; i < c.hits; ++i) {
        // Separate moves, so that a missing fish is due to the target and not to hits being merged
        // into one wave.
        ++board.manager().moveCounter;
        aquarium->DestroyItemStart();
    }
    EXPECT_EQ(reports.Count("fish"), c.fishReleased);
    EXPECT_EQ(reports.Count("aquarium"), 0) << "an aquarium is never destroyed";
    EXPECT_EQ(board.at(0, 0), aquarium);
}

// Traced for four hits on a target of two: left goes 2, 1, 0, the third and fourth hits find it
// closed, and two fish are reported. Each case's name becomes part of the test's name.
INSTANTIATE_TEST_SUITE_P(Board, AquariumHits,
                         ::testing::Values(AquariumCase{"two_left_one_hit", {2, true}, 1, 1},
                                           AquariumCase{"stops_once_the_target_is_done", {2, true}, 4, 2},
                                           AquariumCase{"target_already_done", {0, true}, 2, 0},
                                           AquariumCase{"no_fish_target_on_screen", {2, false}, 2, 0}),
                         [](const ::testing::TestParamInfo<AquariumCase>& p) { return std::string(p.param.name); });

// --- spreading jelly

int JellyCount(TestBoard& board) {
    int n = 0;
    // Jellies are told by their class, not their picture. An empty entry casts to null and adds
    // nothing.
    for (Item* item : board.field().GetAllItems()) n += dynamic_cast<JellySpreading*>(item) ? 1 : 0;
    return n;
}

TEST(Jelly, AMoveThatDestroysNoJellyTurnsExactlyOneNeighbourBlockIntoJelly) {
    // Two jellies, far from the tapped group of 0s; only one of them spreads.
    TestBoard board({"J300", "2131", "3121", "21J3"}, 4, 7, {{'J', Placed("JellySpreading")}});
    board.Play();
    int recounts = 0;
    // Replaces the board's recount hook after Play(), so the counter sees only calls made from
    // this move on.
    board.field().updateTargets = [&recounts] { ++recounts; };
    Tap(board, 3, 0);
    board.harness().Frames(2);
    // 2 + 1: if each jelly spread there would be 4.
    EXPECT_EQ(JellyCount(board), 3);
    EXPECT_EQ(recounts, 1) << "the targets counted from the board are recounted after the spread";
    // The lowest jelly spreads first: the new one is next to (2, 3).
    const bool nearLower = dynamic_cast<JellySpreading*>(board.at(1, 3)) ||
                           dynamic_cast<JellySpreading*>(board.at(3, 3)) ||
                           dynamic_cast<JellySpreading*>(board.at(2, 2));
    // Which neighbour turns is left open. (2, 3) is on the bottom row, so only left, right and
    // above are possible.
    EXPECT_TRUE(nearLower);
}

TEST(Jelly, NothingSpreadsAfterAMoveThatDestroyedAJelly) {
    // The 0s at (1, 0) and (2, 0) touch the jelly at (0, 0) but not the one at (1, 2), so one
    // jelly survives that could have spread.
    TestBoard board({"J002", "1231", "3J12"}, 4, 7, {{'J', Placed("JellySpreading")}});
    board.Play();
    Tap(board, 1, 0);
    board.harness().Frames(2);
    EXPECT_EQ(JellyCount(board), 1) << "the jelly beside the group went, and none grew";
}

// The lower jelly is walled in by a box, an aquarium and a covered block: the upper one spreads.
TEST(Jelly, AJellyWithoutAFreeSimpleNeighbourIsPassedOver) {
    TestBoard board(
        {"3J12", "2B30", "iJA0"}, 4, 7,
        {{'J', Placed("JellySpreading")}, {'B', Placed("Box")}, {'A', Placed("Aquarium")}, {'i', Covered("Ice", 1)}});
    board.Play();
    // The group is (3, 1) and (3, 2), beside neither jelly, so the move destroys none and a spread
    // is due. Only column 3 loses blocks, so the cells checked below do not shift.
    Tap(board, 3, 2);
    board.harness().Frames(2);
    EXPECT_EQ(JellyCount(board), 3);
    // The upper jelly at (1, 0) has the box below it, which leaves just its left and right
    // neighbours.
    EXPECT_TRUE(dynamic_cast<JellySpreading*>(board.at(0, 0)) || dynamic_cast<JellySpreading*>(board.at(2, 0)));
    EXPECT_FALSE(dynamic_cast<JellySpreading*>(board.at(0, 2))) << "a covered block never turns";
}

TEST(Jelly, ABlockNextToTheGroupDestroysTheJelly) {
    TestBoard board({"J0", "20", "13"}, 4, 7, {{'J', Placed("JellySpreading")}});
    board.Play();
    Reports reports;
    Tap(board, 1, 0);
    EXPECT_EQ(reports.Count("jelly"), 1);
    EXPECT_EQ(JellyCount(board), 0);
}

// --- covers

TEST(Cover, IceTakesTheHitOfItsBlockAndTheBlockStaysTouchable) {
    // The covered block has colour 0 and no other 0 touches (0, 0), so the tapped group is a pair
    // only because a block under ice still belongs to its colour's group.
    TestBoard board({"0i12", "1230", "2301"}, 4, 7, {{'i', Covered("Ice", 0)}});
    board.Play();
    Reports reports;
    Item* covered = board.at(1, 0);
    auto* ice = dynamic_cast<OverlapItem*>(covered->overlapItem());
    ASSERT_NE(ice, nullptr);
    EXPECT_EQ(ice->ItemUnder(), covered);
    Tap(board, 0, 0);
    EXPECT_EQ(reports.Count("ice"), 1);
    EXPECT_EQ(reports.Count("block_0"), 1) << "only the uncovered block left";
    EXPECT_EQ(board.at(1, 0), covered);
    // Cells are numbered x + width * y, so (1, 0) is 1. The cover is held both in this array and
    // by its square, and both must let go of it.
    EXPECT_EQ(board.field().overlapItems[1], nullptr);
    EXPECT_EQ(board.field().squares[1]->overlapItem, nullptr);
    EXPECT_TRUE(covered->touchable);
}

TEST(Cover, ABlockInACageIgnoresTapsUntilItsGroupBreaksTheCage) {
    TestBoard board({"0k12", "1230", "2301"}, 4, 7, {{'k', Covered("Cage", 0)}});
    board.Play();
    Item* caged = board.at(1, 0);
    auto* cage = caged->overlapItem();
    ASSERT_NE(cage, nullptr);
    EXPECT_FALSE(caged->touchable);
    // Taken before the ignored taps: the two on the cage must leave it unchanged, and the group's
    // tap must then cost exactly one.
    const int moves = board.manager().MovesLeft();
    Tap(board, 1, 0);
    board.harness().Frame();
    cage->ActivateItem(); // a tap on the cage itself goes to the block
    board.harness().Frame();
    EXPECT_EQ(board.manager().MovesLeft(), moves);
    EXPECT_TRUE(cage->gameObject().activeSelf());
    // Taps the free neighbour instead. The caged block is part of that group, so the cage takes
    // its hit and the block stays, touchable again.
    Tap(board, 0, 0);
    EXPECT_EQ(board.manager().MovesLeft(), moves - 1);
    EXPECT_FALSE(cage->gameObject().activeSelf());
    EXPECT_EQ(board.at(1, 0), caged);
    EXPECT_TRUE(caged->touchable);
}

TEST(Cover, ChainsHoldTheirBlockAndRandomBlocksBelowStartEmpty) {
    TestBoard board({"h1", "#2", "#3"}, 4, 7, {{'h', Covered("Chain", 0)}});
    EXPECT_EQ(board.at(0, 1), nullptr);
    EXPECT_EQ(board.at(0, 2), nullptr);
    Item* held = board.at(0, 0);
    ASSERT_TRUE(held->IsOverlapFixed());
    // The level is not being played here, so falling is started by hand. Two empty cells lie below
    // the block, and only the chain keeps it up.
    board.field().PrepareFallItems();
    EXPECT_EQ(board.at(0, 0), held) << "it does not fall";
    // A blast on the chained block breaks the chain; then the block is free to fall.
    ++board.manager().moveCounter;
    held->overlapItem()->DestroyItemStart();
    EXPECT_EQ(held->overlapItem(), nullptr);
    EXPECT_TRUE(held->gameObject().activeSelf());
    board.field().PrepareFallItems();
    // Freed, it goes down both empty cells, from row 0 to row 2. The cell is reassigned within the
    // call, so no frames are needed before checking.
    EXPECT_EQ(board.at(0, 2), held);
}

TEST(Cover, ABlastOnAnEmptyCoveredCellBreaksTheCover) {
    TestBoard board({"i1", "23"}, 4, 7, {{'i', Covered("Ice", 0)}});
    Item* block = board.at(0, 0);
    auto* ice = block->overlapItem();
    // Empties the cell but leaves its cover. Both pointers are taken beforehand, because at(0, 0)
    // no longer leads to the ice afterwards.
    board.field().FillItemsArray(nullptr, 0, 0, {1, 1}, true);
    Reports reports;
    ice->DestroyItemStart();
    EXPECT_EQ(reports.Count("ice"), 1);
    EXPECT_EQ(board.field().overlapItems[0], nullptr);
    // A second removal by another route, on a cover that has already left, must not be reported
    // again.
    ice->DestroyObstacle(nullptr);
    EXPECT_EQ(reports.Count("ice"), 1) << "a cover leaves its cell once";
}

// A bomb's blast takes a cover off without going through its hit: the cell must forget it all the same.
TEST(Cover, ACoverRemovedStraightAwayFreesItsCellAndItsBlock) {
    TestBoard board({"k1", "23"}, 4, 7, {{'k', Covered("Cage", 0)}});
    Item* caged = board.at(0, 0);
    Item* cage = caged->overlapItem();
    ASSERT_FALSE(caged->touchable);
    // Skips DestroyItemStart, so clearing the cell and making the block touchable again cannot
    // depend on the hit having run.
    cage->DestroyItemFinish();
    EXPECT_EQ(board.field().overlapItems[0], nullptr);
    EXPECT_EQ(board.field().squares[0]->overlapItem, nullptr);
    EXPECT_EQ(board.at(0, 0), caged) << "the cover never clears the block it lay over";
    EXPECT_TRUE(caged->touchable);
}

// --- collectables

struct CollectableCase {
    const char* name;
    const char* prefab;
    const char* picture;
    std::vector<std::string> rows; // 'I' is the collectable's anchor
};

class Collectables : public ::testing::TestWithParam<CollectableCase> {};

TEST_P(Collectables, LeaveTheBoardWhenTheyComeToRestOnTheBottomArrows) {
    const auto& c = GetParam();
    TestBoard board(c.rows, 4, 7, {{'I', Placed(c.prefab)}});
    board.Play();
    Reports reports;
    Item* collectable = board.at(0, 0);
    ASSERT_NE(collectable, nullptr);
    ASSERT_TRUE(collectable->destroyOnBottomRow);
    const int W = board.field().size.x, H = board.field().size.y;
    // The bottom row's cells start at W * (H - 1): on a 2 x 3 board they are 4 and 5. Without the
    // bottom mark, coming to rest there would not collect the piece.
    for (int x = 0; x < W; ++x) EXPECT_TRUE(board.field().squares[static_cast<std::size_t>(x + W * (H - 1))]->bottom);
    // Clear everything under it: it drops to the bottom row and is collected there.
    for (int y = collectable->size.y; y < H; ++y)
        for (int x = 0; x < W; ++x) board.field().FillItemsArray(nullptr, x, y, {1, 1}, true);
    // Clearing began at the piece's own height, so its cells stay filled: row 1 on for a single
    // piece, row 2 on for the 2 x 2 one.
    board.field().PrepareFallItems();
    // Waits for the report and not for a fixed time, since the fall's length differs per case; the
    // last argument limits the wait.
    board.harness().RunUntil([&] { return reports.Count(c.picture) > 0; }, 3);
    EXPECT_EQ(reports.Count(c.picture), 1);
    EXPECT_FALSE(collectable->gameObject().activeSelf());
}

INSTANTIATE_TEST_SUITE_P(
    Board, Collectables,
    ::testing::Values(CollectableCase{"ingredient", "Ingredient", "ingredient", {"I1", "23", "12"}},
                      CollectableCase{"ball", "BallItem", "ball", {"I1", "23", "12"}},
                      CollectableCase{"big_ingredient", "IngredientBig", "ingredient_big", {"I#", "##", "12", "31"}}),
    [](const ::testing::TestParamInfo<CollectableCase>& p) { return std::string(p.param.name); });

// --- pooled parts

// A 2 x 2 piece that falls keeps its index on its anchor (upper left) cell.
TEST(BigPiece, ItsIndexFollowsItsAnchorCellWhenItFalls) {
    TestBoard board({"I#", "##", "12", "31", "23"}, 4, 7, {{'I', Placed("IngredientBig")}});
    board.Play();
    Item* big = board.at(0, 0);
    ASSERT_NE(big, nullptr);
    ASSERT_EQ(big->size, (Vector2Int{2, 2}));
    // The piece is two wide, so both cells under it are emptied. Only row 2 is cleared, which
    // makes the fall exactly one row, to (0, 1).
    board.field().FillItemsArray(nullptr, 0, 2, {1, 1}, true);
    board.field().FillItemsArray(nullptr, 1, 2, {1, 1}, true);
    board.field().PrepareFallItems();
    // Waits for both conditions: pos alone may change while the piece is still on its way.
    board.harness().RunUntil([&] { return big->pos.y > 0 && !big->falling; }, 3);
    ASSERT_EQ(big->pos, (Vector2Int{0, 1}));
    EXPECT_EQ(big->index, board.field().IndexOf(big->pos));
}

// A piece becoming active shows at its template's scale (a block is 0.94), not at 1.
TEST(PooledPiece, KeepsItsTemplatesScaleWhenItBecomesActive) {
    TestBoard board({"12", "23"});
    auto made = board.world().Instantiate("Blocks/Item");
    ASSERT_TRUE(made) << made.error();
    engine::GameObject* piece = made.value();
    EXPECT_FLOAT_EQ(piece->transform().localScale.x, 0.94f);
    // Off and on again is what reuse does to a piece; the scale was checked before as well, to
    // tell a wrong start from a wrong reactivation.
    piece->SetActive(false);
    piece->SetActive(true);
    EXPECT_FLOAT_EQ(piece->transform().localScale.x, 0.94f);
}

TEST(SaveTransformPositions, AReusedPieceGetsItsPartsBackWhereTheTemplateHadThem) {
    TestBoard board({"S1", "23"}, 4, 7, {{'S', Placed("Snail")}});
    Item* snail = board.at(0, 0);
    auto* keeper = snail->GetComponent<Zephrane::Scripts::Items::SaveTransformPositions>();
    ASSERT_NE(keeper, nullptr);
    auto* body = snail->transform().children().front();
    // Copied by value before the part is moved, as it is the position to compare with afterwards.
    const engine::Vec3 rest = body->localPosition;
    body->localPosition = rest + engine::Vec3{0.4f, -0.3f, 0};
    snail->gameObject().SetActive(false);
    snail->gameObject().SetActive(true);
    EXPECT_FLOAT_EQ(body->localPosition.x, rest.x);
    EXPECT_FLOAT_EQ(body->localPosition.y, rest.y);
}

} // namespace
} // namespace boardtest
