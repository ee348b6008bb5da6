// Bonus pairs: which neighbour a tapped bonus pairs with, the pinwheel handing
// the pairing on, and the pinwheel pairs, each piece going off or finished once.
#include "BonusBoard.h"
#include "engine/World.h"

namespace boardtest {
namespace {

// A rocket tapped beside one bomb and one rocket pairs with the first of them
// in the order left, right, above, below.
struct PairingCase {
    const char* name;
    Cell bomb, rocket;
    const char* effect; // the pair effect that appears
};

class PairingOrder : public ::testing::TestWithParam<PairingCase> {};

TEST_P(PairingOrder, TheFirstNeighbourInOrderIsThePartner) {
    const PairingCase& c = GetParam();
    BonusBoard b({"01230", "12301", "23012", "30123", "01230"});
    Rocket* tapped = b.PlaceRocket(2, 2, true);
    b.Place<Bomb>("Bomb", c.bomb.x, c.bomb.y);
    b.PlaceRocket(c.rocket.x, c.rocket.y, true);
    tapped->ActivateItem();
    b.board().harness().RunFor(0.35f); // past the approach
    EXPECT_NE(b.board().world().Find(c.effect), nullptr);
    const char* other = std::string(c.effect) == "RocketRocket" ? "RocketBomb" : "RocketRocket";
    EXPECT_EQ(b.board().world().Find(other), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Bonus, PairingOrder,
                         ::testing::Values(PairingCase{"BombLeftBeforeRocketRight", {1, 2}, {3, 2}, "RocketBomb"},
                                           PairingCase{"RocketLeftBeforeBombRight", {3, 2}, {1, 2}, "RocketRocket"},
                                           PairingCase{"RocketAboveBeforeBombBelow", {2, 3}, {2, 1}, "RocketRocket"},
                                           PairingCase{"BombRightBeforeRocketBelow", {3, 2}, {2, 3}, "RocketBomb"}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(PinwheelHandOver, ABombTappedBesideAPinwheelIsFinishedWithoutBlastingWhenNotPicked) {
    // Colour 5 is on no block, so the pinwheel pair strikes nothing and only the three bonuses go.
    BonusBoard b({"01230", "12301", "23012", "30123"});
    Rocket* rocket = b.PlaceRocket(1, 2, true);
    Pinwheel* pinwheel = b.PlacePinwheel(2, 2, 5);
    Bomb* bomb = b.Place<Bomb>("Bomb", 3, 2);

    ASSERT_TRUE(b.TapAndFinish(bomb));

    // The pinwheel paired with its own first neighbour, the rocket on its left.
    const std::set<Cell> expected{{1, 2}, {2, 2}, {3, 2}};
    EXPECT_EQ(b.DestroyedCells(), expected) << "no blast and no sweep";
    EXPECT_EQ(b.Reports(bomb), 1);
    EXPECT_EQ(b.Reports(pinwheel), 1);
    EXPECT_EQ(b.Reports(rocket), 1);
    EXPECT_EQ(b.AfterMoves(), 1);
}

TEST(PinwheelPair, WithARocketEveryNewRocketGoesOffOnceAndTheMoveWaitsForTheLast) {
    BonusBoard b({"00100", "01000", "00001", "00000", "10000"}, 2);
    Pinwheel* pinwheel = b.PlacePinwheel(2, 3, 1);
    Rocket* rocket = b.PlaceRocket(3, 3, true);
    int colourBlocks = 0;
    for (Item* item : b.field().GetAllItems())
        if (item->matchable && item->Color() == 1) ++colourBlocks;
    ASSERT_EQ(colourBlocks, 4);

    ASSERT_TRUE(b.TapAndFinish(pinwheel, 30));

    ASSERT_EQ(b.MadeByPinwheel().size(), 4u) << "one rocket for each block of the colour";
    for (Item* made : b.MadeByPinwheel()) EXPECT_EQ(made->gameObject().name, "Rocket");
    EXPECT_TRUE(b.MadeAllFinishedAtAfterMove()) << "the move went on before a new rocket had finished";
    EXPECT_EQ(b.MoveCounterDelta(), 1 + 4) << "the pair, then each new rocket once";
    EXPECT_EQ(b.Reports(pinwheel), 1);
    EXPECT_EQ(b.Reports(rocket), 1);
    EXPECT_TRUE(b.manager().destroyingBonusesList.empty());
}

TEST(PinwheelPair, TwoPinwheelsClearTheBoardAndEachIsFinishedOnce) {
    BonusBoard b({"0123", "1230", "2301", "3012"});
    Pinwheel* first = b.PlacePinwheel(1, 1, 0);
    Pinwheel* second = b.PlacePinwheel(2, 1, 2);

    ASSERT_TRUE(b.TapAndFinish(first));

    EXPECT_EQ(b.Reports(first), 1);
    EXPECT_EQ(b.Reports(second), 1);
    std::set<Cell> everyCell;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) everyCell.insert({x, y});
    EXPECT_EQ(b.DestroyedCells(), everyCell);
    // One strike sound per column.
    EXPECT_EQ(b.audio().played["zap"], 4);
}

TEST(PinwheelAlone, WithNoBlockOfItsColourStrikesNothingAndStillFinishes) {
    BonusBoard b({"0123", "1230"});
    Pinwheel* pinwheel = b.PlacePinwheel(0, 0, 5);
    ASSERT_TRUE(b.TapAndFinish(pinwheel));
    EXPECT_EQ(b.audio().played["zap"], 0);
    EXPECT_EQ(b.Reports(pinwheel), 1);
    const std::set<Cell> expected{{0, 0}};
    EXPECT_EQ(b.DestroyedCells(), expected);
}

TEST(PinwheelAlone, TheExtraStrikesStopAtTenAndNeverHitAPinwheel) {
    // One colour only: the refill keeps bringing blocks of the pinwheel's colour.
    BonusBoard b({"000", "000", "000"}, 1);
    Pinwheel* pinwheel = b.PlacePinwheel(0, 2, 0);
    Pinwheel* bystander = b.PlacePinwheel(2, 2, 0);

    ASSERT_TRUE(b.TapAndFinish(pinwheel, 30));

    // The pass strikes the seven blocks, then at most ten more.
    EXPECT_EQ(b.audio().played["zap"], 7 + 10);
    EXPECT_EQ(b.Reports(bystander), 0);
    EXPECT_EQ(b.board().at(2, 2), bystander);
    EXPECT_FALSE(bystander->activated);
}

} // namespace
} // namespace boardtest
