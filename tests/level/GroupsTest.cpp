// Colour groups: who joins whom, and which groups the board lists.
#include <algorithm>

#include "PlayBoard.h"
#include "board/BonusItem.h"
#include "board/Icon.h"
#include "board/OverlapItem.h"
#include "engine/Log.h"
#include "engine/SpriteRenderer.h"

namespace boardtest {
namespace {

std::size_t GroupSizeOf(LevelManager& m, Item* piece) {
    for (const auto& g : m.matches)
        if (std::find(g.items.begin(), g.items.end(), piece) != g.items.end()) return g.items.size();
    return 0;
}

struct GroupCase {
    const char* name;
    std::vector<std::string> rows;
    int x, y;
    std::size_t expected; // size of the listed group holding (x, y); 0: in none
};

class GroupSearch : public ::testing::TestWithParam<GroupCase> {};

TEST_P(GroupSearch, ListsTheGroupOfThePiece) {
    const auto& c = GetParam();
    TestBoard board(c.rows);
    board.field().CheckMatches(2);
    EXPECT_EQ(GroupSizeOf(board.manager(), board.at(c.x, c.y)), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Board, GroupSearch,
                         ::testing::Values(GroupCase{"side by side", {"0012", "1230", "2301"}, 0, 0, 2},
                                           GroupCase{"only diagonal", {"0123", "1023", "2310"}, 0, 0, 0},
                                           GroupCase{"around a corner", {"0012", "1032", "2002"}, 0, 0, 5},
                                           GroupCase{"a hole splits a row", {"00.00", "12312", "23123"}, 3, 0, 2},
                                           GroupCase{"one colour everywhere", {"111", "111", "111"}, 2, 2, 9}),
                         [](const ::testing::TestParamInfo<GroupCase>& param) {
                             std::string n = param.param.name;
                             std::replace(n.begin(), n.end(), ' ', '_');
                             return n;
                         });

// A piece of any colour joins a red and a blue group; the group whose first
// piece comes first in row-major order is listed, the other not at all.
// A piece a sweep took in the same frame as the tap is not destroyed (nor
// scored, nor counted for a target) a second time by the tapped group.
TEST(GroupTap, APieceTakenSinceLastFrameIsCountedOnce) {
    TestBoard board({"0000", "1231", "2312"});
    board.Play();
    board.harness().Frames(2);
    const int each = board.at(0, 0)->score;
    const int before = board.manager().Score();
    int reported = 0;
    auto sub = LevelManager::OnDestroySprite.Subscribe(
        [&](std::string, engine::Vec2, Item*, std::function<void(bool)>) { ++reported; });
    board.at(3, 0)->DestroyItemStart(); // the sweep, after the groups were listed
    board.manager().ActivateItem(*board.at(0, 0));
    board.harness().RunFor(3);
    EXPECT_EQ(board.manager().Score() - before, 4 * each) << "four blocks, each scored once";
    EXPECT_EQ(reported, 4) << "each destroyed block reported once";
}

// A piece that drops into the tapped cell before the group's bonus appears
// keeps its place; the bonus does not replace it.
TEST(GroupTap, ABonusNeverReplacesAPieceMovedIntoItsCell) {
    TestBoard board({"00000", "12312", "23123"});
    board.Play();
    board.harness().Frames(2);
    Item* tapped = board.at(0, 0);
    ASSERT_GT(tapped->bonusNum, 0) << "five in a row should make a bonus";
    board.manager().ActivateItem(*tapped);
    board.harness().Frames(1);
    Item* dropped = board.field().CreateItem("Item", tapped->index, {0, 0}); // another move's piece lands there
    ASSERT_NE(dropped, nullptr);
    board.harness().RunFor(1);
    EXPECT_EQ(board.at(0, 0), dropped);
    EXPECT_TRUE(dropped->gameObject().activeInHierarchy()) << "the dropped piece vanished";
}

TEST(GroupList, SharedAnyColourPieceListsOnlyTheFirstGroup) {
    TestBoard board({"00533", "12451", "24512"});
    Item* joker = board.at(2, 0);
    joker->anyColor = true;
    board.field().CheckMatches(2);
    EXPECT_EQ(GroupSizeOf(board.manager(), board.at(0, 0)), 3u); // 0 0 and the joker
    // The pair of 3s touches the joker too, but the joker is already listed with red.
    EXPECT_EQ(board.at(3, 0)->CheckMatches(), 3);
    EXPECT_EQ(GroupSizeOf(board.manager(), board.at(3, 0)), 0u);
}

// The 999 rule: a search that starts from an any-colour piece collects only other any-colour pieces.
TEST(GroupList, SearchFromAnyColourPieceFindsOnlyAnyColourPieces) {
    TestBoard board({"0001", "1230", "2301"});
    board.at(0, 0)->anyColor = true;
    board.at(1, 0)->anyColor = true;
    EXPECT_EQ(board.at(0, 0)->CheckMatches(), 2); // the two jokers, not the red at (2, 0)
    EXPECT_EQ(board.at(2, 0)->CheckMatches(), 3); // red takes both jokers
}

// The rebuild floods groups of plain pieces over the board's cells and the
// others piece by piece; either way each listed group holds the very pieces,
// in the very order, that a flood from its first piece takes.
class GroupOrder : public ::testing::TestWithParam<GroupCase> {};

TEST_P(GroupOrder, EveryListedGroupIsTheFloodOfItsFirstPiece) {
    const auto& c = GetParam();
    TestBoard board(c.rows);
    if (c.x >= 0) board.at(c.x, c.y)->anyColor = true;
    board.field().CheckMatches(2);
    const std::vector<Matches> listed = board.manager().matches;
    EXPECT_EQ(listed.size(), c.expected) << c.name;
    for (const Matches& group : listed) {
        ASSERT_FALSE(group.items.empty());
        group.items.front()->CheckMatches();
        EXPECT_EQ(board.manager().matchedSquares, group.items) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Board, GroupOrder,
                         ::testing::Values(GroupCase{"winding groups", {"00110", "01100", "00120"}, -1, 0, 3},
                                           GroupCase{"a joker between colours", {"00511", "22522", "30033"}, 2, 1, 4},
                                           GroupCase{"holes", {"0.0.0", "00.11", "1.111"}, -1, 0, 2}),
                         [](const ::testing::TestParamInfo<GroupCase>& param) {
                             std::string n = param.param.name;
                             std::replace(n.begin(), n.end(), ' ', '_');
                             return n;
                         });

TEST(GroupList, FallingBlockJoinsNoGroup) {
    TestBoard board({"0012", "1230", "2301"});
    board.at(1, 0)->falling = true;
    board.field().CheckMatches(2);
    EXPECT_EQ(GroupSizeOf(board.manager(), board.at(0, 0)), 0u);
}

TEST(GroupList, GroupSizeSetsBonusNumberAndHintSet) {
    TestBoard board({"00000", "12312", "23123"}); // five reds: a rocket in the shipped table
    board.field().CheckMatches(2);
    EXPECT_EQ(board.at(0, 0)->localMatches, 5);
    EXPECT_EQ(board.at(0, 0)->bonusNum, 1);
    EXPECT_EQ(board.at(0, 1)->bonusNum, 0);
}

TEST(Taps, LoneBlockSpendsNoMoveAndScoresNothing) {
    TestBoard board({"0123", "1230", "2301"});
    board.Play();
    engine::LogCapture log;
    board.field().CheckMatches(2);
    board.at(0, 0)->ActivateItem();
    board.harness().Frame(); // the tap applies at the next step
    board.harness().Frames(2);
    EXPECT_TRUE(log.Contains("Combination Not found."));
    EXPECT_EQ(board.manager().MovesLeft(), 20);
    EXPECT_EQ(board.manager().Score(), 0);
    EXPECT_EQ(board.manager().moveCounter, 0);
}

TEST(Taps, GroupTapBurstsAtOnceAndCountsOneMove) {
    TestBoard board({"0012", "1230", "2301"});
    board.Play();
    board.harness().Frame();
    Item* left = board.at(0, 0);
    left->ActivateItem();
    board.harness().Frame(); // the tap applies at the next step
    EXPECT_EQ(board.at(0, 0), nullptr);
    EXPECT_EQ(board.at(1, 0), nullptr);
    EXPECT_EQ(board.manager().MovesLeft(), 19);
    EXPECT_EQ(board.manager().Score(), 2 * left->score);
}

TEST(Taps, IgnoredOutsidePlay) {
    TestBoard board({"0012", "1230", "2301"});
    board.manager().SetGameState(GameState::CameraAnimation);
    board.harness().Frame();
    board.at(0, 0)->ActivateItem();
    board.harness().Frame(); // the tap applies at the next step
    EXPECT_NE(board.at(0, 0), nullptr);
    EXPECT_EQ(board.manager().MovesLeft(), 20);
}

TEST(Destruction, SecondDestructionInOneMoveScoresOnce) {
    TestBoard board({"0012", "1230", "2301"});
    board.manager().moveCounter = 3;
    Item* piece = board.at(3, 0);
    piece->DestroyItemStart();
    const int once = board.manager().Score();
    piece->gameObject().SetActive(true); // even if it were still there
    piece->latestMoveCounter = 3;
    piece->DestroyItemStart();
    EXPECT_EQ(board.manager().Score(), once);
    board.manager().moveCounter = 4; // the next move may destroy it again
    piece->DestroyItemStart();
    EXPECT_EQ(board.manager().Score(), 2 * once);
}

TEST(Destruction, PieceGoesBackToThePoolAndLeavesItsCell) {
    TestBoard board({"0012", "1230", "2301"});
    Item* piece = board.at(2, 1);
    piece->DestroyItemStart();
    EXPECT_FALSE(piece->gameObject().activeSelf());
    EXPECT_EQ(board.at(2, 1), nullptr);
    EXPECT_NE(board.world().Find("Pool"), nullptr);
}

} // namespace
} // namespace boardtest

namespace boardtest {
namespace {

TEST(Hints, BigGroupShowsItsBonusPicturesAndDropsThemWhenItShrinks) {
    TestBoard board({"00000", "12312", "23123"});
    board.field().CheckMatches(2);
    EXPECT_EQ(board.at(0, 0)->sr[0]->sprite, "hint_rocket_0");
    EXPECT_EQ(board.at(0, 1)->sr[0]->sprite, "block_1");
    board.at(4, 0)->SetColor(3); // four left: no bonus
    board.field().CheckMatches(2);
    EXPECT_EQ(board.at(0, 0)->sr[0]->sprite, "block_0");
    EXPECT_EQ(board.at(4, 0)->sr[0]->sprite, "block_3");
}

// A piece's hint starts over when its icon comes back (as when the piece comes
// out of the pool: it shows the plain picture); the next rebuild tells it its
// bonus again even though the group, and so the bonus, did not change.
TEST(Hints, APieceThatComesBackShowsItsBonusAgain) {
    TestBoard board({"00000", "12312", "23123"});
    board.field().CheckMatches(2);
    Item* piece = board.at(0, 0);
    ASSERT_EQ(piece->sr[0]->sprite, "hint_rocket_0");
    auto* icon = piece->gameObject().GetComponentInChildren<Zephrane::Scripts::Items::Icon>();
    ASSERT_NE(icon, nullptr);
    icon->SetEnabled(false);
    icon->SetEnabled(true);
    ASSERT_EQ(piece->sr[0]->sprite, "block_0") << "the icon no longer resets when it comes back";
    board.field().CheckMatches(2);
    EXPECT_EQ(piece->sr[0]->sprite, "hint_rocket_0");
}

TEST(Taps, BigGroupLeavesItsBonusInTheTappedCell) {
    TestBoard board({"00000", "12312", "23123"});
    board.Play();
    board.harness().Frame();
    board.at(2, 0)->ActivateItem();
    board.harness().Frame(); // the tap applies at the next step
    EXPECT_TRUE(board.manager().bonusAppearAnimate) << "refill waits for the bonus";
    board.harness().RunFor(0.15f);
    Item* made = board.at(2, 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject().name, "Rocket");
    EXPECT_TRUE(made->IsBonus());
    board.harness().RunFor(0.4f);
    EXPECT_FALSE(board.manager().bonusAppearAnimate);
}

} // namespace
} // namespace boardtest

namespace boardtest {
namespace {

struct CoverCase {
    const char* name;
    bool destroyWithItem;
    bool pieceLeaves;
};

class CoveredBlock : public ::testing::TestWithParam<CoverCase> {};

// A block of a tapped group under a cover damages the cover instead of leaving,
// unless the cover says it goes with the block.
TEST_P(CoveredBlock, TheCoverTakesTheHit) {
    TestBoard board({"0012", "1230", "2301"});
    board.Play();
    Item* covered = board.at(1, 0);
    auto* cover = board.field().CreateOverlapItem(*covered, "Ice");
    ASSERT_NE(cover, nullptr);
    cover->destroyWithItem = GetParam().destroyWithItem;
    covered->touchable = true;
    board.harness().Frame();
    board.at(0, 0)->ActivateItem();
    board.harness().Frame(); // the tap applies at the next step
    EXPECT_FALSE(cover->gameObject().activeSelf()) << "the cover is hit";
    EXPECT_EQ(board.field().overlapItems[1], nullptr) << "and its cell forgets it";
    EXPECT_EQ(board.at(1, 0) == covered, !GetParam().pieceLeaves);
    EXPECT_EQ(board.at(0, 0), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Board, CoveredBlock,
                         ::testing::Values(CoverCase{"stays", false, false}, CoverCase{"goes_with_it", true, true}),
                         [](const ::testing::TestParamInfo<CoverCase>& p) { return std::string(p.param.name); });

} // namespace
} // namespace boardtest
