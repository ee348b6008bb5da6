// The level manager's road through a level: the end-of-level test's state
// table, the continue offered once, what a win stores and in which order, the
// log lines, restarting, and the tutorial gate between the camera and play.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "level/GUICounter.h"
#include "level/GameManager.h"
#include "level/PlayBoard.h"
#include "level/TargetObject.h"
#include "leveldata/MapProgress.h"
#include "platform/fake/FakePreferences.h"
#include "screens/TutorialManager.h"

namespace {

using boardtest::TestBoard;
using Zephrane::Scripts::GameGUI::TargetObject;
using Zephrane::Scripts::Items::Item;
using Zephrane::Scripts::LevelHandle::GameState;

// Preferences that remember the order of the writes, so the win's stored results can be checked in order.
class RecordingPreferences final : public platform::Preferences {
public:
    int GetInt(std::string_view key, int d) const override { return inner.GetInt(key, d); }
    float GetFloat(std::string_view key, float d) const override { return inner.GetFloat(key, d); }
    std::string GetString(std::string_view key, std::string_view d) const override { return inner.GetString(key, d); }
    // The write is noted as "key=value" and then passed on, so the record shows the order of the
    // calls whatever the inner store answers.
    bool SetInt(std::string_view key, int value) override {
        writes.push_back(std::string(key) + "=" + std::to_string(value));
        return inner.SetInt(key, value);
    }
    // Float writes are passed on without being noted, so IndexOf cannot find them.
    bool SetFloat(std::string_view key, float value) override { return inner.SetFloat(key, value); }
    bool SetString(std::string_view key, std::string_view value) override {
        writes.push_back(std::string(key) + "=" + std::string(value));
        return inner.SetString(key, value);
    }
    bool HasKey(std::string_view key) const override { return inner.HasKey(key); }
    bool DeleteKey(std::string_view key) override { return inner.DeleteKey(key); }
    bool DeleteAll() override { return inner.DeleteAll(); }
    bool Save() override { return inner.Save(); }

    // Where each write stands in the record (-1 when it never happened).
    long IndexOf(const std::string& write) const {
        // This finds the first match only. A test that cares about one step must clear the record
        // beforehand, or an equal write from the set-up would be found instead.
        auto it = std::find(writes.begin(), writes.end(), write);
        return it == writes.end() ? -1 : static_cast<long>(it - writes.begin());
    }

    // Tests set starting values straight on this store, which keeps them out of the record of
    // writes.
    platform::FakePreferences inner;
    std::vector<std::string> writes;
};

const std::vector<std::string> kSmallBoard = {"####", "####", "####", "####"};

// A level board whose end-of-level test runs, with the given targets on screen
// (true: already done).
class LevelFlow {
public:
    // An empty list leaves the manager without targets, which the end-of-level test takes as a
    // finished level. The targets are registered by hand because the test looks at the manager's
    // own list.
    explicit LevelFlow(std::vector<bool> targetsDone = {}) {
        board.world().ProvideService<platform::Preferences>(prefs);
        board.manager().checkEndOfLevel = true;
        for (std::size_t i = 0; i < targetsDone.size(); ++i) {
            auto& holder = board.world().CreateGameObject("Target" + std::to_string(i));
            auto& target = holder.AddComponent<TargetObject>();
            // The count and the done flag are set to agree: 0 left for a finished target, 3 left
            // for an open one.
            target.count = targetsDone[i] ? 0 : 3;
            target.done = targetsDone[i];
            board.manager().targetObjects.push_back(target.ref<TargetObject>());
        }
    }
    Zephrane::Scripts::LevelHandle::LevelManager& manager() { return board.manager(); }

    // The pointer is shared with the world, so a test can still read the record after handing the
    // preferences over.
    std::shared_ptr<RecordingPreferences> prefs = std::make_shared<RecordingPreferences>();
    TestBoard board{kSmallBoard};
};

// One row of the state table. The continues used become the manager's failAttempts, and a running
// move becomes its fallingAnimation flag.
struct EndOfLevelCase {
    const char* name;
    std::vector<bool> targetsDone;
    int movesLeft;
    int continuesUsed;
    bool moveRunning;
    GameState expected;
};

class EndOfLevelTest : public ::testing::TestWithParam<EndOfLevelCase> {};

// The check is called directly, without running a frame, so the expected state is the outcome of a
// single decision made from the values set here.
TEST_P(EndOfLevelTest, DecidesBetweenPlayingWinningAndLosing) {
    const auto& c = GetParam();
    LevelFlow flow(c.targetsDone);
    auto& manager = flow.manager();
    manager.SetGameState(GameState::Playing);
    manager.SetMoves(c.movesLeft);
    manager.failAttempts = c.continuesUsed;
    manager.fallingAnimation = c.moveRunning;
    manager.CheckMovesAndTargets();
    EXPECT_EQ(manager.gameState(), c.expected);
}

// The rows fix the order of the questions. A running move puts off every decision, even a win.
// Targets come before moves, so finishing on the last move, with 0 left, wins. Only with a target
// open and no moves left does the number of continues used choose between Prefailed and GameOver.
INSTANTIATE_TEST_SUITE_P(
    LevelFlow, EndOfLevelTest,
    ::testing::Values(
        EndOfLevelCase{"no_target_on_screen_wins_at_once", {}, 10, 0, false, GameState::PreWin},
        EndOfLevelCase{"targets_left_and_moves_left_play_on", {false, true}, 4, 0, false, GameState::Playing},
        EndOfLevelCase{"all_done_on_the_last_move_is_a_win", {true, true}, 0, 0, false, GameState::PreWin},
        EndOfLevelCase{"out_of_moves_offers_a_continue", {false}, 0, 0, false, GameState::Prefailed},
        EndOfLevelCase{"out_of_moves_after_the_continue_loses", {false}, 0, 1, false, GameState::GameOver},
        EndOfLevelCase{"nothing_is_decided_while_a_move_runs", {false}, 0, 0, true, GameState::Playing},
        EndOfLevelCase{"a_win_waits_for_the_move_too", {true}, 3, 0, true, GameState::Playing}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(LevelFlow, TheContinueIsOfferedOncePerLevel) {
    LevelFlow flow({false});
    auto& manager = flow.manager();
    manager.SetGameState(GameState::Playing);
    manager.SetMoves(0);
    flow.board.harness().Frame();
    ASSERT_EQ(manager.gameState(), GameState::Prefailed);
    // Offering the continue is what raises the count, from 0 to 1. That 1 is what turns the next
    // time without moves into GameOver.
    EXPECT_EQ(manager.failAttempts, 1);

    // The continue is bought: moves come back and play goes on until they run out again.
    manager.SetMoves(5);
    // The 5 moves are in place before the next frame runs. With 0 left and the continue used, that
    // frame would end the level at once.
    manager.SetGameState(GameState::Playing);
    flow.board.harness().Frame();
    EXPECT_EQ(manager.gameState(), GameState::Playing);
    manager.SetMoves(0);
    flow.board.harness().Frame();
    EXPECT_EQ(manager.gameState(), GameState::GameOver);
}

TEST(LevelFlow, ATapThatMakesNothingFallDoesNotHoldTheEndOfTheLevel) {
    TestBoard board({"0010", "0022", "1133", "3311"});
    auto& manager = board.manager();
    manager.checkEndOfLevel = true;
    auto& holder = board.world().CreateGameObject("Target");
    auto& target = holder.AddComponent<TargetObject>();
    // An open target keeps the level from being won, so only the moves and the falling flag can
    // decide the outcome.
    target.count = 5;
    manager.targetObjects.push_back(target.ref<TargetObject>());
    manager.SetGameState(GameState::Playing);
    manager.SetMoves(1);
    // Column 2 of the first row: this 1 has a 0 on either side and a 2 below it, so it has no
    // neighbour of its own colour.
    Item* lone = board.at(2, 0);
    ASSERT_NE(lone, nullptr);
    manager.ActivateItem(*lone); // in no group: no move is spent and nothing falls
    board.harness().RunFor(1);
    // A flag left standing after such a tap would put off the end-of-level test for good, and the
    // level could never reach Prefailed.
    EXPECT_FALSE(manager.fallingAnimation);
    manager.SetMoves(0);
    board.harness().Frame();
    EXPECT_EQ(manager.gameState(), GameState::Prefailed);
}

TEST(LevelFlow, AWinStoresStarsScoreCoinsAndThePendingReportInThatOrder) {
    LevelFlow flow;
    auto& manager = flow.manager();
    manager.levelNum = 7;
    manager.level.stars.values = {100, 200, 300};
    manager.SetMoves(3);
    manager.score->SetValue(250);
    // The starting coins go in through the inner store, so "coins=40" never enters the record.
    flow.prefs->inner.SetInt("coins", 40);
    // The capture has to exist before the state changes, since the log line is written during that
    // call.
    engine::LogCapture log;
    // Writes made while the level was being set up are dropped, so the positions below belong to
    // the win alone.
    flow.prefs->writes.clear();

    // No frame runs after this call, so everything checked below must be stored before
    // SetGameState returns.
    manager.SetGameState(GameState::Win);

    const auto& p = *flow.prefs;
    // The score of 250 passes the thresholds 100 and 200 but not 300, which makes 2 stars. The
    // level number is padded to three digits in the key.
    const long stars = p.IndexOf("Level.007.StarsCount=2");
    const long score = p.IndexOf("Level.007.Score=250");
    // The score is added to the coins: 40 + 250 = 290. The amount under "server" is the 250
    // gained, not the new total.
    const long coins = p.IndexOf("coins=290");
    const long amount = p.IndexOf("server=250");
    const long type = p.IndexOf("type=LEVEL7");
    const long played = p.IndexOf("LevelPlayedCounter=1");
    // This has to come before the comparisons: a write that never happened stands at -1 and would
    // pass as earlier than the others.
    for (long at : {stars, score, coins, amount, type, played}) EXPECT_GE(at, 0) << ::testing::PrintToString(p.writes);
    EXPECT_LT(stars, score);
    EXPECT_LT(score, coins);
    EXPECT_LT(coins, amount);
    EXPECT_LT(amount, type);
    EXPECT_LT(type, played);
    EXPECT_TRUE(log.Contains("Win level 7 score250 stars 2 moves rest 3"));
    // Reading the stars back through the map's progress shows that both sides use the same key for
    // level 7.
    EXPECT_EQ(Zephrane::MapScripts::MapProgress::Of(flow.board.world()).LoadLevelStarsCount(7), 2);
}

TEST(LevelFlow, ALossIsLoggedWithScoreAndStars) {
    LevelFlow flow({false});
    auto& manager = flow.manager();
    manager.levelNum = 4;
    manager.level.stars.values = {100, 200, 300};
    manager.score->SetValue(120);
    engine::LogCapture log;
    manager.SetGameState(GameState::GameOver);
    // The text is matched exactly, including the two spaces before "score". A score of 120 passes
    // only the first threshold, hence 1 star.
    EXPECT_TRUE(log.Contains("Lost level 4  score120 stars 1"));
}

TEST(LevelFlow, ReachingAllTargetsMarksTheWinForTheMap) {
    LevelFlow flow({true});
    auto& manager = flow.manager();
    manager.SetGameState(GameState::Playing);
    flow.board.harness().Frame();
    ASSERT_EQ(manager.gameState(), GameState::PreWin);
    // The mark is already stored at PreWin, before the fireworks and before the Win state stores
    // the results.
    EXPECT_EQ(flow.prefs->GetInt("win", 0), 1);
    // With no pre-complete popup on this screen the fireworks start a second later.
    flow.board.harness().RunFor(1.2f);
    EXPECT_EQ(manager.gameState(), GameState::PreWinAnimation);
}

TEST(LevelFlow, TheFireworksEndWithNoMovesLeftAndAWin) {
    LevelFlow flow;
    auto& manager = flow.manager();
    // This level has no targets, which the end-of-level test would read as a win. It is switched
    // off so that the fireworks alone drive the state.
    manager.checkEndOfLevel = false;
    manager.SetMoves(9);
    manager.SetGameState(GameState::PreWinAnimation);
    // A failed wait ends the test here, because the moves and the time scale mean nothing until
    // Win is reached.
    ASSERT_TRUE(flow.board.harness().RunUntil([&] { return manager.gameState() == GameState::Win; }, 30));
    EXPECT_EQ(manager.MovesLeft(), 0);
    EXPECT_EQ(flow.board.world().time().timeScale, 1);
}

TEST(LevelFlow, SkippingTheFireworksOnlyWorksWhileTheyRun) {
    LevelFlow flow;
    auto& manager = flow.manager();
    manager.SetGameState(GameState::Playing);
    // During play the call must change nothing, so the time scale stays at 1.
    manager.SkipWin();
    EXPECT_EQ(flow.board.world().time().timeScale, 1);
    manager.checkEndOfLevel = false;
    manager.SetGameState(GameState::PreWinAnimation);
    manager.SkipWin();
    // Skipping does not jump to Win. It runs the same fireworks at 100 times the speed, so their
    // steps still happen in order.
    EXPECT_EQ(flow.board.world().time().timeScale, 100);
    ASSERT_TRUE(flow.board.harness().RunUntil([&] { return manager.gameState() == GameState::Win; }, 30));
    EXPECT_EQ(flow.board.world().time().timeScale, 1); // back to normal speed for the win popup
}

// --- the tutorial gate

struct GateCase {
    const char* name;
    std::vector<std::pair<int, int>> tutorials; // level, number of windows
    bool automaticPlayer;
    GameState expected;
};

class TutorialGateTest : public ::testing::TestWithParam<GateCase> {};

TEST_P(TutorialGateTest, LeavesTheCameraStateForPlayOrTheTutorial) {
    const auto& c = GetParam();
    TestBoard board(kSmallBoard);
    auto popups = board.world().InstantiateJson(
        engine::Json::parse(R"({"name":"PopupManager","prefab":"Prefabs/PopupManager"})"), "gate test");
    ASSERT_TRUE(popups) << popups.error();
    auto& gate = board.world().CreateGameObject("Tutorials").AddComponent<Zephrane::Scripts::TutorialManager>();
    // Entries the component may start with are removed, so only the case's own table decides.
    gate.tutorialLevels.clear();
    for (auto [level, windows] : c.tutorials) {
        Zephrane::Scripts::TutorialLevel entry;
        entry.level = level;
        // The windows are left at their defaults, because only their number matters to the gate.
        entry.windows.assign(static_cast<std::size_t>(windows),
                             Zephrane::Scripts::Tutorials::TutorialLevelDescription{});
        gate.tutorialLevels.push_back(entry);
    }
    // Level 3 is the one being played, so entries for levels 1 and 5 must not match.
    board.manager().levelNum = 3;
    board.field().SetAI(c.automaticPlayer);
    // The automatic player is set before this call because the gate decides during it; the state
    // is read straight afterwards with no frame between.
    board.manager().SetGameState(GameState::PrepareTutorial);
    EXPECT_EQ(board.manager().gameState(), c.expected);
}

// The two rows with a double entry for level 3 differ only in order. One window and then none
// gives the tutorial; none and then one gives play. So the first match decides, and later entries
// are not searched for windows.
INSTANTIATE_TEST_SUITE_P(
    LevelFlow, TutorialGateTest,
    ::testing::Values(GateCase{"no_tutorial_plays_at_once", {{1, 2}, {5, 1}}, false, GameState::Playing},
                      GateCase{"a_tutorial_level_hands_over", {{3, 2}}, false, GameState::SwitchTutorial},
                      GateCase{"the_automatic_player_skips_the_tutorial", {{3, 2}}, true, GameState::Playing},
                      GateCase{
                          "the_first_entry_of_a_level_is_used", {{3, 1}, {3, 0}}, false, GameState::SwitchTutorial},
                      GateCase{"an_entry_without_windows_plays", {{3, 0}, {3, 1}}, false, GameState::Playing}),
    [](const auto& param) { return std::string(param.param.name); });

// --- start-up and restart

TEST(LevelFlow, OpenLevelTestChoosesTheLevelOnceAndIsReset) {
    engine::Harness harness(engine::WorldOptions{BW_CONTENT_DIR});
    auto prefs = std::make_shared<platform::FakePreferences>();
    prefs->SetInt("OpenLevelTest", 4);
    harness.world().ProvideService<platform::Preferences>(prefs);
    // The manager chooses its level as it is added, with no frame run, so the preferences must be
    // written and provided before this line.
    auto& manager =
        harness.world().CreateGameObject("LevelManager").AddComponent<Zephrane::Scripts::LevelHandle::LevelManager>();
    EXPECT_EQ(manager.levelNum, 4);
    EXPECT_EQ(Zephrane::MapScripts::MapProgress::Of(harness.world()).CurrentLevel(), 4);
    // The fallback of -1 tells a stored 0 apart from a key that was deleted.
    EXPECT_EQ(prefs->GetInt("OpenLevelTest", -1), 0);
}

TEST(LevelFlow, TheLevelManagerStartsOnTheMapsCurrentLevel) {
    engine::Harness harness(engine::WorldOptions{BW_CONTENT_DIR});
    auto prefs = std::make_shared<platform::FakePreferences>();
    prefs->SetInt("Level.001.StarsCount", 3);
    prefs->SetInt("Level.002.StarsCount", 1);
    harness.world().ProvideService<platform::Preferences>(prefs);
    auto& manager =
        harness.world().CreateGameObject("LevelManager").AddComponent<Zephrane::Scripts::LevelHandle::LevelManager>();
    EXPECT_EQ(manager.levelNum, 3); // the first level without stars
}

TEST(LevelFlow, RestartNeedsALife) {
    // Each pass builds a new level, so nothing is left over from the one before. Without lives
    // restartedLevel stays 0; with 2 lives it takes the level number 6.
    for (int lives : {0, 2}) {
        LevelFlow flow;
        auto& keeper = flow.board.world().CreateGameObject("GameManager");
        auto& game = keeper.AddComponent<GameManager>();
        flow.prefs->inner.SetInt("life", lives);
        flow.manager().levelNum = 6;
        flow.manager().RestartLevel();
        EXPECT_EQ(game.restartedLevel, lives > 0 ? 6 : 0) << lives << " lives";
    }
}

} // namespace
