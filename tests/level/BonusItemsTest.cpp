// Bonus pieces going off alone and in chains: the bomb's blast, the rocket's
// sweep, and a bonus reached by several effects in one move.
#include <algorithm>

#include "BonusBoard.h"
#include "engine/TweenManager.h"

namespace boardtest {
namespace {

TEST(BombAlone, InACornerBlastsOnlyTheBoardAndUncoversWhatItCannotDestroy) {
    BonusBoard b({"0123", "1230", "2301", "3012"});
    Bomb* bomb = b.Place<Bomb>("Bomb", 0, 0);
    ASSERT_NE(bomb, nullptr);
    Item* shielded = b.board().at(1, 1);
    shielded->explodable = false;
    Item* cover = b.LayOverlay(1, 1);
    Item* outside = b.board().at(2, 0);

    ASSERT_TRUE(b.TapAndFinish(bomb));

    const std::set<Cell> expected{{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    EXPECT_EQ(b.DestroyedCells(), expected);
    EXPECT_EQ(b.Reports(shielded), 0) << "a piece bonuses cannot destroy survives";
    EXPECT_EQ(b.Reports(cover), 1) << "its cover goes instead";
    EXPECT_EQ(b.field().overlapItems[static_cast<std::size_t>(b.field().IndexOf({1, 1}))], nullptr);
    EXPECT_EQ(b.board().at(1, 1), shielded);
    EXPECT_EQ(b.Reports(outside), 0);
    EXPECT_EQ(b.Reports(bomb), 1);
}

// A pinwheel rises off its cell while it works; set off under ice without a tap
// (the end-of-level sequence sets every bonus off so), it must still leave at the
// end, taking the ice with it, or it stays "falling" and the level never ends.
TEST(PinwheelAlone, UnderIceSetOffByTheEndOfLevelSequenceLeavesWithItsCover) {
    BonusBoard b({"0123", "1230", "2301", "3012"});
    Pinwheel* pinwheel = b.PlacePinwheel(1, 1, 2);
    ASSERT_NE(pinwheel, nullptr);
    Item* ice = b.LayOverlay(1, 1);
    ASSERT_NE(ice, nullptr);
    b.Snapshot();
    b.manager().SetGameState(GameState::PreWinAnimation);
    bool done = false;
    pinwheel->ActivateBonus(false, [&done] { done = true; });
    ASSERT_TRUE(b.board().harness().RunUntil([&] { return done; }, 10));
    b.board().harness().RunFor(0.5f);

    EXPECT_EQ(b.Reports(pinwheel), 1);
    EXPECT_EQ(b.Reports(ice), 1);
    EXPECT_NE(b.board().at(1, 1), pinwheel);
    EXPECT_FALSE(b.field().AnyFalling()) << "a pinwheel left on the board rising holds the level for good";
}

TEST(BombAlone, DuringTheEndOfLevelSequenceLeavesBonusesInItsSquare) {
    BonusBoard b({"000", "000", "000"});
    Bomb* bomb = b.Place<Bomb>("Bomb", 1, 1);
    Rocket* rocket = b.PlaceRocket(2, 1, true);
    b.Snapshot();
    b.manager().SetGameState(GameState::PreWinAnimation);
    bomb->ActivateBonus(false, {});
    EXPECT_FALSE(rocket->activated);
    EXPECT_EQ(b.board().at(2, 1), rocket);
    EXPECT_EQ(b.board().at(0, 0), nullptr) << "blocks in the square still go";
}

// A rocket sweeps its own line; a rocket it reaches fires across that line.
struct SweepCase {
    const char* name;
    bool horizontal;
    Cell path;                // where the second rocket lies, on the first one's line
    bool secondHorizontal;    // its orientation before the sweep reaches it
    std::set<Cell> destroyed; // of the pieces on the board at the tap
};

class RocketSweep : public ::testing::TestWithParam<SweepCase> {};

TEST_P(RocketSweep, ClearsItsLineAndTurnsARocketInItsPath) {
    const SweepCase& c = GetParam();
    BonusBoard b({"01230", "12301", "23012", "30123", "01230"});
    Rocket* first = b.PlaceRocket(2, 2, c.horizontal);
    Rocket* second = b.PlaceRocket(c.path.x, c.path.y, c.secondHorizontal);
    ASSERT_TRUE(first && second);

    ASSERT_TRUE(b.TapAndFinish(first));

    EXPECT_EQ(b.DestroyedCells(), c.destroyed);
    EXPECT_EQ(b.Reports(first), 1);
    EXPECT_EQ(b.Reports(second), 1);
    EXPECT_EQ(b.MoveCounterDelta(), 2) << "each rocket goes off once";
}

INSTANTIATE_TEST_SUITE_P(Bonus, RocketSweep,
                         ::testing::Values(
                             // Along a row: the rocket met lies along it too and is turned to sweep its column.
                             SweepCase{"RowTurnsARocketUpright", true, {4, 2}, true, RowAndColumn(2, 5, 4, 5)},
                             // Along a column: an upright rocket met is laid flat and sweeps its row.
                             SweepCase{"ColumnLaysARocketFlat", false, {2, 0}, false, RowAndColumn(0, 5, 2, 5)},
                             // Already across the sweep: it keeps its orientation.
                             SweepCase{"RocketAlreadyAcrossKeepsIt", true, {0, 2}, false, RowAndColumn(2, 5, 0, 5)}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(BonusChain, ABonusReachedByEveryEffectOfTheMoveGoesOffOnce) {
    // The rocket's sweep reaches all three bombs; each bomb's blast reaches its neighbours.
    BonusBoard b({"01230", "12301", "23012"});
    Rocket* rocket = b.PlaceRocket(0, 1, true);
    Bomb* left = b.Place<Bomb>("Bomb", 2, 1);
    Bomb* middle = b.Place<Bomb>("Bomb", 3, 1);
    Bomb* right = b.Place<Bomb>("Bomb", 4, 1);

    ASSERT_TRUE(b.TapAndFinish(rocket));

    EXPECT_EQ(b.Reports(middle), 1);
    EXPECT_EQ(b.Reports(left), 1);
    EXPECT_EQ(b.Reports(right), 1);
    EXPECT_EQ(b.MoveCounterDelta(), 4) << "the rocket and three bombs, once each";
    // Every block the first pieces touched is gone, once.
    std::set<Cell> all;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            if (x >= 1 || y == 1) all.insert({x, y});
    EXPECT_EQ(b.DestroyedCells(), all);
}

TEST(RocketOrientation, TurningFollowsTheRotationOfThePiece) {
    BonusBoard b({"00", "00"});
    Rocket* rocket = b.PlaceRocket(0, 0, true);
    EXPECT_TRUE(rocket->IsHorrizontal());
    rocket->SetHorizontal(false);
    EXPECT_FALSE(rocket->IsHorrizontal());
    EXPECT_FLOAT_EQ(rocket->transform().localRotation, -90.f);
}

} // namespace
} // namespace boardtest

namespace boardtest {
namespace {

// A pinwheel strike takes a block of a group in the very frame the group is
// tapped: the groups were listed before the strike, yet every block of the
// group is destroyed and reported once, and scored once.
TEST(PinwheelStrikeAndTap, ABlockStruckInTheFrameOfTheTapIsReportedOnce) {
    BonusBoard b({"0000", "1231", "2312"});
    Pinwheel* pinwheel = b.PlacePinwheel(3, 2, 0);
    ASSERT_NE(pinwheel, nullptr);
    b.board().harness().Frames(2);
    std::vector<Item*> group{b.board().at(0, 0), b.board().at(1, 0), b.board().at(2, 0), b.board().at(3, 0)};
    b.Snapshot();
    pinwheel->ActivateItem();
    const bool struck = b.board().harness().RunUntil(
        [&] { return std::any_of(group.begin(), group.end(), [&](Item* piece) { return b.Reports(piece) > 0; }); }, 10);
    ASSERT_TRUE(struck) << "the pinwheel struck no block of its colour";
    Item* left = nullptr;
    for (Item* piece : group)
        if (b.Reports(piece) == 0 && b.field().GetItem(piece->pos) == piece) left = piece;
    ASSERT_NE(left, nullptr) << "the strike took the whole group at once";
    // A second report of a block comes for a piece already back in the pool.
    int pooledReports = 0;
    auto sub = LevelManager::OnDestroySprite.Subscribe(
        [&](const std::string&, engine::Vec2, Item* item, const std::function<void(bool)>&) {
            if (item && !item->gameObject().activeInHierarchy()) ++pooledReports;
        });
    b.manager().ActivateItem(*left); // same frame as the strike
    b.board().harness().RunFor(8);
    EXPECT_EQ(pooledReports, 0) << "a struck block was destroyed and reported again by the tap";
}

} // namespace
} // namespace boardtest

namespace boardtest {
namespace {

// A lone block makes no move: tapping it shakes it a little and plays a sound,
// costs no move, and it ends where it was.
TEST(RefusedTap, ALoneBlockShakesAndSoundsAndStaysPut) {
    BonusBoard b({"0123", "1230"});
    b.board().harness().Frames(2);
    Item* lone = b.board().at(0, 0);
    const engine::Vec3 before = lone->transform().position();
    const int moves = b.manager().MovesLeft();
    b.manager().ActivateItem(*lone);
    b.board().harness().Frames(3);
    EXPECT_EQ(b.audio().played[Item::kRefusedTapSound], 1);
    EXPECT_TRUE(engine::TweenManager::Of(b.board().world()).IsTweening(lone->transform())) << "no shake";
    b.board().harness().RunFor(1);
    EXPECT_EQ(b.manager().MovesLeft(), moves);
    EXPECT_NEAR(lone->transform().position().x, before.x, 1e-4);
    EXPECT_NEAR(lone->transform().position().y, before.y, 1e-4);
}

} // namespace
} // namespace boardtest
