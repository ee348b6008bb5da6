// The score pop of a move: the number shows where the piece was, rises by its
// offset while it fades, and goes back to the pool; a pop taken again starts
// over, opaque, from its new place. Also the label that names the level.
#include <gtest/gtest.h>

#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "level/CanvasPoint.h"
#include "level/LevelCounter.h"
#include "level/PlayBoard.h"
#include "level/ScoreAnimation.h"
#include "leveldata/MapProgress.h"

namespace {

using boardtest::TestBoard;
using Zephrane::Scripts::GameGUI::CanvasPoint;
using Zephrane::Scripts::GameGUI::LevelCounter;
using Zephrane::Scripts::GameGUI::ScoreAnimation;

// Pops that are switched off are skipped, so null means that no pop is on show. With several
// active pops it returns the first one the world lists.
ScoreAnimation* ShownPop(engine::World& world) {
    for (ScoreAnimation* pop : world.FindObjectsOfType<ScoreAnimation>())
        if (pop->gameObject().activeInHierarchy()) return pop;
    return nullptr;
}

TEST(ScoreAnimation, RisesFadesAndGoesBackToThePool) {
    TestBoard board({"0000"});
    board.manager().ShowScorePop(40, {1, 2, 0});
    ScoreAnimation* pop = ShownPop(board.world());
    ASSERT_NE(pop, nullptr);
    ASSERT_TRUE(pop->label);
    EXPECT_FLOAT_EQ(pop->time, 1.0f);

    // With a time of 1, this stops half a second in. The pop started at y 2 and ends at 3, so
    // height and alpha must both lie strictly between their ends, while x stays put.
    board.harness().RunFor(pop->time / 2);
    const engine::Vec3 middle = pop->transform().position();
    EXPECT_GT(middle.y, 2.f);
    EXPECT_LT(middle.y, 3.f);
    EXPECT_FLOAT_EQ(middle.x, 1.f);
    EXPECT_GT(pop->label->color.a, 0.f);
    EXPECT_LT(pop->label->color.a, 1.f);
    EXPECT_EQ(pop->label->text, "40");
    // The label lives on the canvas, so its anchored position is compared with the pop's world
    // position projected there, to within half a unit.
    const engine::Vec2 shownAt = pop->label->GetComponent<engine::RectTransform>()->anchoredPosition;
    const engine::Vec2 expected = CanvasPoint::FromWorld(middle);
    EXPECT_NEAR(shownAt.x, expected.x, 0.5f);
    EXPECT_NEAR(shownAt.y, expected.y, 0.5f);

    // Another full second makes 1.5 in all, past the end of the pop, so the checks see its resting
    // state: y is 2 + 1 = 3.
    board.harness().RunFor(pop->time);
    EXPECT_FALSE(pop->gameObject().activeSelf()) << "back in the pool";
    EXPECT_NEAR(pop->transform().position().y, 3.f, 1e-4);

    // The new place differs in both x and y from the first. Anything kept from the first run would
    // show as y near 3, a faded colour or the old "40".
    board.manager().ShowScorePop(70, {-1, 0, 0});
    ASSERT_EQ(ShownPop(board.world()), pop) << "the pool hands the same pop out again";
    board.harness().Frame();
    EXPECT_FLOAT_EQ(pop->label->color.a, 1.f);
    EXPECT_NEAR(pop->transform().position().y, 0.f, 0.1f);
    EXPECT_EQ(pop->label->text, "70");
}

TEST(LevelCounter, ShowsThePlayedLevelOrOnTheMapTheNextOne) {
    {
        TestBoard board({"0000"});
        board.manager().levelNum = 3;
        auto& label = board.world().CreateGameObject("Level");
        auto& text = label.AddComponent<engine::Text>();
        label.AddComponent<LevelCounter>();
        board.harness().Frame();
        EXPECT_EQ(text.text, "Level 3");
    }
    // No board is built here, so the number has to come from the map progress, set to 5 before the
    // label's first frame.
    engine::Harness map(engine::WorldOptions{BW_CONTENT_DIR});
    Zephrane::MapScripts::MapProgress::Of(map.world()).SetCurrentLevel(5);
    auto& label = map.world().CreateGameObject("Level");
    auto& text = label.AddComponent<engine::Text>();
    label.AddComponent<LevelCounter>();
    map.Frame();
    EXPECT_EQ(text.text, "Level 5");
}

} // namespace
