// The game's own home screens as shipped: the scrolling map grows a pin for
// every level file, and the paged grid hands a picked level to the same
// level-selected notice the map uses.
#include <gtest/gtest.h>

#include "screens/FirstTimeLogin.h"

#include <memory>
#include <vector>

#include "engine/Harness.h"
#include "platform/fake/FakePreferences.h"
#include "screens/LevelsMap.h"
#include "screens/MapLevel.h"

namespace {

using Zephrane::MapScripts::LevelReachedEventArgs;
using Zephrane::MapScripts::Levels;
using Zephrane::MapScripts::LevelsMap;

class MapScreensContentTest : public ::testing::Test {
protected:
    // The preferences are provided before the scene loads, so values a test has seeded are there
    // when its components start. The function returns void because ASSERT_TRUE cannot be used in
    // one that returns a value.
    void Open(const char* scene) {
        harness.world().ProvideService<platform::Preferences>(prefs);
        auto loaded = harness.LoadScene(scene);
        ASSERT_TRUE(loaded) << loaded.error();
        harness.Frames(2);
    }

    engine::Harness harness{engine::WorldOptions{BW_CONTENT_DIR}};
    std::shared_ptr<platform::FakePreferences> prefs = std::make_shared<platform::FakePreferences>();
};

TEST_F(MapScreensContentTest, TheMapHasAPinForEveryLevelFile) {
    Open("map");
    auto* map = LevelsMap::Instance();
    ASSERT_NE(map, nullptr);
    const int levelFiles = harness.world().content().CountFiles("Levels");
    // Without this check an empty level folder and a map without pins would agree at zero and
    // pass.
    ASSERT_GT(levelFiles, 0);
    EXPECT_EQ(static_cast<int>(map->GetMapLevels().size()), levelFiles);
    // Nothing is stored for this player, so the character stands on the first level.
    EXPECT_EQ(map->CharacterLevel.get(), map->GetLevel(1));
}

TEST_F(MapScreensContentTest, TheRatingPanelShowsAfterEnoughWins) {
    // Seeded before Open, because the panel is expected within the two frames that Open runs.
    prefs->SetInt("LevelPlayedCounter", 5);
    Open("map");
    const auto* panel = harness.world().Find("Canvas/RatePanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(prefs->HasKey("LevelPlayedCounter")) << "the count starts again";
    ASSERT_TRUE(harness.TapObject("Canvas/RatePanel/Window/Later"));
    EXPECT_EQ(harness.world().Find("Canvas/RatePanel"), nullptr);
    EXPECT_EQ(prefs->GetInt("UserRated"), 0);
}

TEST_F(MapScreensContentTest, ThePlayerIsAskedToSignInOnlyWithoutAnAccountAndWithALoginToOpen) {
    Open("map");
    // The default of -1 differs from the expected 0, so a missing key cannot pass for a stored
    // zero.
    EXPECT_EQ(prefs->GetInt("firstTime", -1), 0) << "created for a new player";
    EXPECT_EQ(harness.world().Find("Canvas/SignIn"), nullptr) << "not in the first second";
    // Together with the two frames from Open, this passes the one-second delay before the prompt
    // appears.
    harness.RunFor(1.2f);
    ASSERT_TRUE(harness.TapObject("Canvas/SignIn"));
    EXPECT_NE(harness.world().Find("Accounts/LoginPanel"), nullptr) << "the prompt opens the login screen";

    auto* prompt = harness.world().FindObjectOfType<Zephrane::MapScripts::FirstTimeLogin>();
    ASSERT_NE(prompt, nullptr);
    prefs->SetInt("firstTime", 1); // an account now: the button is not offered again
    // The button is still showing from the first prompt, so it is switched off by hand. Find does
    // not return an inactive object, so a null after ShowButton means the button stayed hidden.
    harness.world().Find("Canvas/SignIn")->SetActive(false);
    prompt->ShowButton();
    EXPECT_EQ(harness.world().Find("Canvas/SignIn"), nullptr);
}

TEST_F(MapScreensContentTest, AGridButtonSelectsItsLevelLikeAMapPin) {
    std::vector<int> selected;
    // Subscribed before the scene opens so that no notice is missed, and declared after the vector
    // it fills so that it is destroyed first.
    auto listening =
        Levels::LevelSelected.Subscribe([&](const LevelReachedEventArgs& e) { selected.push_back(e.Number); });
    Open("grid");
    ASSERT_TRUE(harness.TapObject("Canvas/Grid/Level1"));
    // The result of the tap is left unchecked on purpose; a locked button that reported its level
    // would make the list 1, 2 instead of just 1.
    harness.TapObject("Canvas/Grid/Level2"); // still locked
    EXPECT_EQ(selected, std::vector<int>{1});
}

} // namespace
