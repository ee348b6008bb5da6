// The stored map progress: its preference keys, the newest reachable level and
// how saving treats stars already there.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Harness.h"
#include "leveldata/PlayerPrefsMapProgressManager.h"
#include "platform/fake/FakePreferences.h"

namespace {

using Zephrane::MapScripts::PlayerPrefsMapProgressManager;

// One row of the key table: a level number and the two exact preference keys expected for it.
// Stored progress is found again only under the same text, so a change in the key format would
// leave saved stars and scores unread.
struct KeyCase {
    int level;
    const char* starsKey;
    const char* scoreKey;
};

class MapProgressKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(MapProgressKeys, PadTheLevelNumberToThreeDigits) {
    EXPECT_EQ(PlayerPrefsMapProgressManager::GetLevelKey(GetParam().level), GetParam().starsKey);
    EXPECT_EQ(PlayerPrefsMapProgressManager::GetScoreKey(GetParam().level), GetParam().scoreKey);
}

// Three digits is a minimum width, not a fixed one: 7 gains two zeros, 12 gains one, and 1234
// keeps all four digits.
INSTANTIATE_TEST_SUITE_P(Levels, MapProgressKeys,
                         ::testing::Values(KeyCase{7, "Level.007.StarsCount", "Level.007.Score"},
                                           KeyCase{12, "Level.012.StarsCount", "Level.012.Score"},
                                           KeyCase{1234, "Level.1234.StarsCount", "Level.1234.Score"}));

class MapProgressTest : public ::testing::Test {
protected:
    // The members are built before SetUp runs, so progress is constructed before the fake
    // preferences are provided. The tests that read prefs directly rely on it looking the service
    // up when it is used.
    void SetUp() override { harness.world().ProvideService<platform::Preferences>(prefs); }

    // Declared before progress, which is constructed from its world and destroyed before it.
    engine::Harness harness;
    std::shared_ptr<platform::FakePreferences> prefs = std::make_shared<platform::FakePreferences>();
    PlayerPrefsMapProgressManager progress{harness.world()};
};

TEST_F(MapProgressTest, ANewPlayerIsAtLevelOne) {
    EXPECT_EQ(progress.GetLastLevel(), 1);
    EXPECT_EQ(progress.CurrentLevel(), 1);
    EXPECT_EQ(progress.LoadLevelStarsCount(0), 1) << "the level before the first counts as complete";
    EXPECT_EQ(progress.LoadLevelStarsCount(1), 0);
}

TEST_F(MapProgressTest, TheLastLevelIsTheFirstWithoutStarsAndNeverGoesBack) {
    progress.SaveLevelStarsCount(1, 3);
    // Levels 1 and 2 now have stars, so level 3 is the first without any.
    progress.SaveLevelStarsCount(2, 1, 950);
    EXPECT_EQ(progress.GetLastLevel(), 3);
    EXPECT_EQ(prefs->GetInt("Level.002.Score"), 950);

    // Within a run the counter only grows: clearing a level does not move it back.
    progress.ClearLevelProgress(1);
    EXPECT_FALSE(prefs->HasKey("Level.001.StarsCount"));
    // Level 1 has no stars now, so a count starting over would give 1. The answer stays 3 because
    // tempsaveCounter remembers how far it got.
    EXPECT_EQ(progress.GetLastLevel(), 3);
    EXPECT_EQ(progress.tempsaveCounter, 3);
}

TEST_F(MapProgressTest, AWinWithNoStarsDoesNotOpenTheNextLevel) {
    progress.SaveLevelStarsCount(1, 0, 10);
    EXPECT_EQ(progress.GetLastLevel(), 1);
    // The zero is stored all the same, so the presence of the key does not show that a level was
    // passed; only a star count above zero does.
    EXPECT_TRUE(prefs->HasKey("Level.001.StarsCount"));
}

// A weaker replay never takes away what an earlier play earned; a better one counts.
TEST_F(MapProgressTest, ReplayingKeepsTheBestStarsAndScore) {
    progress.SaveLevelStarsCount(1, 3, 3000);
    progress.SaveLevelStarsCount(1, 1, 1200);
    EXPECT_EQ(progress.LoadLevelStarsCount(1), 3);
    EXPECT_EQ(progress.LoadLevelScore(1), 3000);
    // The form without a score must keep the best stars too, so 2 does not replace 3.
    progress.SaveLevelStarsCount(1, 2);
    EXPECT_EQ(progress.LoadLevelStarsCount(1), 3);
    progress.SaveLevelStarsCount(2, 1, 1500);
    // Stars rise from 1 to 2 while the score drops from 1500 to 1400, so each value has to be
    // compared with its own stored best.
    progress.SaveLevelStarsCount(2, 2, 1400);
    EXPECT_EQ(progress.LoadLevelStarsCount(2), 2);
    EXPECT_EQ(progress.LoadLevelScore(2), 1500) << "the best score and the best stars are kept apart";
}

TEST_F(MapProgressTest, LastLevelHoldsTheHighestLevelSaved) {
    progress.SaveLevelStarsCount(1, 2);
    // This key holds the highest level saved, while GetLastLevel gives the first level without
    // stars: after level 1 is saved the key is 1, not 2.
    EXPECT_EQ(prefs->GetInt("LastLevel", 0), 1);
    progress.SaveLevelStarsCount(3, 1);
    progress.SaveLevelStarsCount(2, 3); // replaying an earlier level keeps the highest
    EXPECT_EQ(prefs->GetInt("LastLevel", 0), 3);
}

TEST_F(MapProgressTest, TheChosenLevelWinsOverTheLastReached) {
    progress.SaveLevelStarsCount(1, 2);
    // Level 1 has stars, so the last reached level is 2; an answer of 1 can only come from the
    // choice made here.
    progress.SetCurrentLevel(1);
    EXPECT_EQ(progress.CurrentLevel(), 1);
}

} // namespace
