// The targets of a level: a destroyed piece that is one of a target's pictures
// flies to it and counts when it lands, a done target takes nothing more, every
// target that lists the picture counts it, targets counted from the board
// follow what is left on it (covers included), and the lose screen's targets
// leave once done.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/OverlapItem.h"
#include "engine/Canvas.h"
#include "engine/RectTransform.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "level/PlayBoard.h"
#include "level/TargetContainer.h"
#include "level/TargetObject.h"
#include "level/TargetObjectFail.h"

namespace {

using boardtest::TestBoard;
using Zephrane::Scripts::GameGUI::TargetContainer;
using Zephrane::Scripts::GameGUI::TargetObject;
using Zephrane::Scripts::GameGUI::TargetObjectFail;
using Zephrane::Scripts::Items::Item;
using Zephrane::Scripts::LevelHandle::TargetSprite;

TargetSprite Bind(std::vector<std::string> sprites, int count, bool fromField = false, std::string prefab = "") {
    TargetSprite s;
    s.sprites = std::move(sprites);
    s.count = count;
    s.countFromField = fromField;
    s.prefab = std::move(prefab);
    return s;
}

// A level screen with the targets' row on a canvas; the targets are the real template.
class TargetScreen {
public:
    explicit TargetScreen(const std::vector<std::string>& rows, int colors = 4) : board(rows, colors) {
        auto& w = board.world();
        auto& canvas = w.CreateGameObject("Canvas");
        canvas.AddComponent<engine::RectTransform>();
        canvas.AddComponent<engine::Canvas>();
        auto& row = w.CreateGameObject("Targets", &canvas);
        row.AddComponent<engine::RectTransform>().sizeDelta = {400, 130};
        container = &row.AddComponent<TargetContainer>();
    }

    std::vector<TargetObject*> Show(const std::vector<TargetSprite>& targets) {
        container->AddTargets(targets);
        std::vector<TargetObject*> out;
        for (auto& t : board.manager().targetObjects) out.push_back(t.get());
        return out;
    }
    int Flights() { return static_cast<int>(board.world().FindGameObjectsWithTag("AnimatedTarget").size()); }
    void Land() { board.harness().RunFor(TargetObject::kFlightSeconds + 0.1f); }

    TestBoard board;
    TargetContainer* container = nullptr;
};

std::string Label(const TargetObject& t) { return t.countUI ? t.countUI->text : "(no label)"; }

struct DestroyCase {
    const char* name;
    int count;
    bool flies;
    int after;
};

class MatchingPieceTest : public ::testing::TestWithParam<DestroyCase> {};

TEST_P(MatchingPieceTest, FliesAndCountsOnlyWhileTheTargetIsOpen) {
    const auto& c = GetParam();
    TargetScreen screen({"1100", "2233"});
    auto targets = screen.Show({Bind({"block_1"}, c.count)});
    ASSERT_EQ(targets.size(), 1u);

    screen.board.at(0, 0)->DestroyItemStart();
    EXPECT_EQ(screen.Flights(), c.flies ? 1 : 0);
    EXPECT_EQ(targets[0]->Count(), c.count) << "nothing counts before the piece lands";

    screen.Land();
    EXPECT_EQ(screen.Flights(), 0);
    EXPECT_EQ(targets[0]->Count(), c.after);
    EXPECT_EQ(Label(*targets[0]), std::to_string(c.after));
    EXPECT_EQ(targets[0]->IsDone(), c.after < 1);
}

INSTANTIATE_TEST_SUITE_P(Targets, MatchingPieceTest,
                         ::testing::Values(DestroyCase{"open_target_counts_one_down", 3, true, 2},
                                           DestroyCase{"last_one_needed_finishes_it", 1, true, 0},
                                           DestroyCase{"done_target_takes_nothing", 0, false, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Targets, EveryTargetListingThePictureCountsThePiece) {
    TargetScreen screen({"1100", "2233"});
    // The second lists the picture only as an extra match.
    auto targets = screen.Show({Bind({"block_1"}, 3), Bind({"block_4", "block_1"}, 5), Bind({"block_2"}, 4)});
    ASSERT_EQ(targets.size(), 3u);

    screen.board.at(1, 0)->DestroyItemStart();
    EXPECT_EQ(screen.Flights(), 2);
    screen.Land();
    EXPECT_EQ(targets[0]->Count(), 2);
    EXPECT_EQ(targets[1]->Count(), 4);
    EXPECT_EQ(targets[2]->Count(), 4) << "a piece of another picture";
}

TEST(Targets, PiecesInFlightWhenTheTargetIsMetStopAtZero) {
    TargetScreen screen({"1100", "2233"});
    auto targets = screen.Show({Bind({"block_1"}, 1)});
    screen.board.at(0, 0)->DestroyItemStart();
    screen.board.at(1, 0)->DestroyItemStart(); // both were still needed when they went
    EXPECT_EQ(screen.Flights(), 2);
    screen.Land();
    EXPECT_EQ(targets[0]->Count(), 0);
    EXPECT_EQ(Label(*targets[0]), "0");
    EXPECT_TRUE(targets[0]->IsDone());
    EXPECT_TRUE(targets[0]->check && targets[0]->check->activeSelf());
}

TEST(Targets, APieceThatFallsAfterItIsDestroyedFliesOnceAndCountsNothing) {
    TargetScreen screen({"1100", "2233"});
    auto targets = screen.Show({Bind({"block_1"}, 3), Bind({"block_3"}, 3)});
    Item* piece = screen.board.at(0, 1); // block_2: no target wants it
    piece->fallAfter = true;
    piece->DestroyItemStart();
    EXPECT_EQ(screen.Flights(), 1) << "one flight, however many targets saw it";
    screen.Land();
    EXPECT_EQ(targets[0]->Count(), 3);
    EXPECT_EQ(targets[1]->Count(), 3);
}

TEST(Targets, APieceOfTheTargetsOwnKindCountsWhateverItShows) {
    TargetScreen screen({"1100", "2233"});
    auto targets = screen.Show({Bind({"bomb"}, 2, false, "Prefabs/Bomb")});
    auto& field = screen.board.field();
    Item* bomb = field.CreateItem("Bomb", field.IndexOf({3, 1}), {3, 1});
    ASSERT_NE(bomb, nullptr);
    bomb->sr[0]->sprite = "bomb_worn"; // a picture the target does not list
    bomb->DestroyItemFinish();
    screen.Land();
    EXPECT_EQ(targets[0]->Count(), 1);
}

// Covers are counted only once no piece with the picture is left.
TEST(Targets, ATargetCountedFromTheBoardEndsOnlyWhenNothingMatchingIsLeft) {
    // Two colours fall in, so nothing refilled ever shows block_2.
    TargetScreen screen({"2200", "0101"}, 2);
    auto& field = screen.board.field();
    Item* covered = screen.board.at(3, 1);
    Item* cover = field.CreateOverlapItem(*covered, "Ice");
    ASSERT_NE(cover, nullptr);
    cover->sr[0]->sprite = "block_2"; // a cover that shows the target's picture

    auto targets = screen.Show({Bind({"block_2"}, 0, true)});
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0]->Count(), 2) << "the pieces; the cover waits until they are gone";

    screen.board.at(0, 0)->DestroyItemStart();
    screen.Land();
    EXPECT_EQ(targets[0]->Count(), 1);
    screen.board.at(1, 0)->DestroyItemStart();
    screen.Land();
    EXPECT_EQ(targets[0]->Count(), 1) << "the cover still shows the picture";
    EXPECT_FALSE(targets[0]->IsDone());

    cover->PutBackIntoPool(0);
    screen.board.manager().UpdateTargets();
    EXPECT_EQ(targets[0]->Count(), 0);
    EXPECT_TRUE(targets[0]->IsDone());
    EXPECT_TRUE(targets[0]->check->activeSelf());

    // Spreading pieces can bring the picture back: the target is open again, without its check mark.
    screen.board.at(0, 1)->SetColor(2);
    screen.board.manager().UpdateTargets();
    EXPECT_EQ(targets[0]->Count(), 1);
    EXPECT_FALSE(targets[0]->IsDone());
    EXPECT_FALSE(targets[0]->check->activeSelf());
}

TEST(Targets, ATargetCountedFromTheBoardIsNotRecountedWhenItMayNotBe) {
    TargetScreen screen({"2200", "0101"}, 2);
    auto targets = screen.Show({Bind({"block_2"}, 0, true)});
    targets[0]->updatable = false;
    targets[0]->SetCount(7);
    targets[0]->UpdateTargetFromField();
    EXPECT_EQ(targets[0]->Count(), 7);
}

TEST(TargetObjectFail, HidesItselfOnceNothingIsMissing) {
    TestBoard board({"0000"});
    auto& holder = board.world().CreateGameObject("Missing");
    holder.AddComponent<engine::RectTransform>();
    auto& target = holder.AddComponent<TargetObjectFail>();
    target.SetCount(2);
    board.harness().Frame();
    EXPECT_TRUE(holder.activeSelf());
    target.SetCount(0);
    board.harness().Frame();
    EXPECT_FALSE(holder.activeSelf());
}

} // namespace

namespace {

// A group big enough for a bonus shows the bonus's hint on its blocks; they still count as their colour.
TEST(Targets, BlocksShowingABonusHintStillCountAsTheirColour) {
    TargetScreen screen({"11111", "02020", "20202"}, 3);
    auto targets = screen.Show({Bind({"block_1"}, 10)});
    ASSERT_EQ(targets.size(), 1u);
    screen.board.harness().Frames(2); // the group search marks the hints
    Item* first = screen.board.at(0, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->sr[0]->sprite, "block_1") << "the fixture must show a hint";
    for (int x = 0; x < 5; ++x) screen.board.at(x, 0)->DestroyItemStart();
    screen.Land();
    EXPECT_EQ(targets[0]->Count(), 5);
}

} // namespace
