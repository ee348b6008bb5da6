// The row of targets: in a level it waits for the board's targets and hands
// them to the level manager (a popup's row keeps them to itself); on the map it
// reads the level about to be played; shown again, it does not pile up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "level/PlayBoard.h"
#include "level/TargetContainer.h"
#include "level/TargetObject.h"
#include "leveldata/MapProgress.h"

namespace {

using boardtest::TestBoard;
using Zephrane::Scripts::GameGUI::TargetContainer;
using Zephrane::Scripts::GameGUI::TargetObject;
using Zephrane::Scripts::LevelHandle::TargetSprite;

TargetContainer& MakeRow(engine::World& w, bool tempGUI) {
    auto& canvas = w.CreateGameObject("Canvas");
    canvas.AddComponent<engine::RectTransform>();
    canvas.AddComponent<engine::Canvas>();
    auto& row = w.CreateGameObject("Targets", &canvas);
    row.SetActive(false); // set up before it is shown, as content does
    row.AddComponent<engine::RectTransform>();
    auto& container = row.AddComponent<TargetContainer>();
    container.tempGUI = tempGUI;
    row.SetActive(true);
    return container;
}

std::vector<TargetObject*> Shown(const TargetContainer& container) {
    std::vector<TargetObject*> out;
    for (auto* child : container.transform().children())
        if (child->gameObject().activeSelf())
            if (auto* t = child->gameObject().GetComponent<TargetObject>()) out.push_back(t);
    return out;
}

// Twelve red and seven green, as the board's target list holds them.
std::vector<TargetSprite> RedAndGreen() {
    TargetSprite red;
    red.sprites = {"block_0"};
    red.count = 12;
    TargetSprite green;
    green.sprites = {"block_1"};
    green.count = 7;
    return {red, green};
}

class InLevelTest : public ::testing::TestWithParam<bool> {};

TEST_P(InLevelTest, WaitsForTheBoardsTargets) {
    const bool tempGUI = GetParam();
    TestBoard board({"0000"});
    auto& container = MakeRow(board.world(), tempGUI);
    board.harness().Frames(3);
    EXPECT_TRUE(Shown(container).empty()) << "the board has no targets yet";

    board.field().targets = RedAndGreen();
    board.harness().Frame();

    const auto targets = Shown(container);
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0]->image->sprite, "block_0");
    EXPECT_EQ(targets[1]->image->sprite, "block_1");
    EXPECT_EQ(targets[0]->countUI->text, "12");
    EXPECT_EQ(targets[1]->Count(), 7);
    EXPECT_FALSE(targets[0]->check->activeSelf());
    EXPECT_EQ(board.manager().targetObjects.size(), tempGUI ? 0u : 2u);
}

INSTANTIATE_TEST_SUITE_P(TargetContainer, InLevelTest, ::testing::Values(false, true),
                         [](const auto& p) { return std::string(p.param ? "display_only" : "level_screen"); });

TEST(TargetContainer, OnTheMapShowsTheLevelAboutToBePlayed) {
    engine::Harness map(engine::WorldOptions{BW_CONTENT_DIR});
    Zephrane::MapScripts::MapProgress::Of(map.world()).SetCurrentLevel(3); // 30 green and 30 yellow
    auto& container = MakeRow(map.world(), true);
    const auto targets = Shown(container);
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0]->image->sprite, "block_1");
    EXPECT_EQ(targets[1]->image->sprite, "block_3");
    EXPECT_EQ(targets[0]->Count(), 30);
    EXPECT_EQ(targets[1]->Count(), 30);

    // Shown again (a popup opened twice): the same two, not four.
    container.gameObject().SetActive(false);
    container.gameObject().SetActive(true);
    map.Frame();
    EXPECT_EQ(Shown(container).size(), 2u);
}

TEST(TargetContainer, ShownAgainInALevelHandsTheManagerOneSet) {
    TestBoard board({"0000"});
    TargetSprite red;
    red.sprites = {"block_0"};
    red.count = 4;
    board.field().targets = {red};
    auto& container = MakeRow(board.world(), false);
    board.harness().Frame();
    container.gameObject().SetActive(false);
    container.gameObject().SetActive(true);
    board.harness().Frames(2);
    EXPECT_EQ(Shown(container).size(), 1u);
    ASSERT_EQ(board.manager().targetObjects.size(), 1u);
    EXPECT_TRUE(board.manager().targetObjects[0]);
}

} // namespace

namespace {

// The lose popup's row: the level's targets as they stand now, the finished ones hidden.
TEST(TargetContainer, ALoseRowShowsOnlyWhatIsStillMissing) {
    TestBoard board({"0000"});
    board.field().targets = RedAndGreen();
    auto& level = MakeRow(board.world(), false);
    board.harness().Frames(2);
    auto onScreen = Shown(level);
    ASSERT_EQ(onScreen.size(), 2u);
    onScreen[0]->SetCount(0); // red done
    onScreen[1]->SetCount(4);

    auto& canvas = *board.world().Find("Canvas");
    auto& row = board.world().CreateGameObject("LoseRow", &canvas);
    row.SetActive(false);
    row.AddComponent<engine::RectTransform>();
    auto& lose = row.AddComponent<TargetContainer>();
    lose.tempGUI = true;
    lose.targetPrefab = "Prefabs/TargetObjectFail";
    row.SetActive(true);
    board.harness().Frames(4); // the row is built, then each target looks at its count
    const auto missing = Shown(lose);
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0]->TargetBind().sprites, std::vector<std::string>{"block_1"});
    EXPECT_EQ(missing[0]->Count(), 4);
    EXPECT_EQ(board.manager().targetObjects.size(), 2u) << "the popup's row stays its own";
}

} // namespace
