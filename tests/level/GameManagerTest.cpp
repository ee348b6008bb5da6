// The game manager as the start screen creates it: the very first start of a
// new player, later starts, a second manager, and buying with coins.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Harness.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "level/GUICounter.h"
#include "level/GameManager.h"
#include "level/GameSettings.h"
#include "platform/fake/FakeHttpClient.h"
#include "platform/fake/FakePreferences.h"
#include "shell/StartDemoStandIn.h"

namespace {

// Each test loads the real start screen against fake preferences and a fake HTTP client, then
// works with the manager through its static Instance. The fixture keeps the preferences, so
// calling StartApp again after the earlier harness is gone acts as a later run for the same
// player. Expected amounts come from the game's own settings record, so retuning the defaults does
// not by itself break the comparisons.
class GameManagerTest : public ::testing::Test {
protected:
    // One app run on the start screen, sharing the player's preferences.
    std::unique_ptr<engine::Harness> StartApp() {
        auto harness = std::make_unique<engine::Harness>(engine::WorldOptions{BW_CONTENT_DIR});
        auto http = std::make_shared<platform::FakeHttpClient>();
        http->Reply(platform::HttpMethod::Get, "https://127.0.0.1:48620/", 200,
                    "ok"); // the probe; clocks get no answer
        // Both services are in place before the scene loads, so its objects find the fakes from
        // their first step.
        harness->world().ProvideService<platform::Preferences>(prefs);
        harness->world().ProvideService<platform::HttpClient>(http);
        // The capture shares ownership of the client, which keeps it alive after this function
        // returns. Polling comes before each frame.
        harness->beforeFrame = [http] { http->Poll(); };
        auto loaded = harness->LoadScene("Start");
        EXPECT_TRUE(loaded) << (loaded ? "" : loaded.error());
        harness->Frames(2);
        return harness;
    }
    // A missing label gives a marker text, so the comparison fails with a readable message instead
    // of following a null pointer.
    std::string Shown(engine::Harness& harness, const char* path) {
        const engine::GameObject* label = harness.world().Find(path);
        return label ? label->GetComponent<engine::Text>()->text : std::string("(not shown)");
    }

    std::shared_ptr<platform::FakePreferences> prefs = std::make_shared<platform::FakePreferences>();
    GameSettings settings = GameSettings::Load(engine::ContentStore(BW_CONTENT_DIR)).value();
};

TEST_F(GameManagerTest, ANewPlayerStartsWithTheDefaultCoinsAndFullLives) {
    auto run = StartApp();
    GameManager* manager = GameManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetCoins(), settings.coins);
    EXPECT_EQ(manager->GetLife(), settings.CapOfLife);
    EXPECT_TRUE(manager->IsLifeFull());
    EXPECT_EQ(prefs->GetInt("coins"), settings.coins);
    EXPECT_EQ(prefs->GetInt("life"), settings.CapOfLife);
    EXPECT_EQ(prefs->GetInt("SessionCounter"), 1);
    EXPECT_EQ(Shown(*run, "Canvas/Panel/Rewards/Coins/Count"), std::to_string(settings.coins));
    EXPECT_EQ(Shown(*run, "Canvas/Panel/Rewards/Hearts/Count"), std::to_string(settings.CapOfLife));
}

// The inner block destroys the first harness before the second starts, so only the preferences
// carry over. Spending all but 3 coins and 2 lives leaves amounts that differ from the defaults,
// which shows that the second start did not apply them again.
TEST_F(GameManagerTest, ALaterStartKeepsWhatThePlayerHas) {
    {
        auto first = StartApp();
        ASSERT_TRUE(GameManager::Instance()->Purchasing(settings.coins - 3));
        ASSERT_TRUE(GameManager::Instance()->SpendLife(2, true));
    }
    auto second = StartApp();
    EXPECT_EQ(GameManager::Instance()->GetCoins(), 3);
    EXPECT_EQ(GameManager::Instance()->GetLife(), settings.CapOfLife - 2);
    EXPECT_EQ(prefs->GetInt("SessionCounter"), 2);
}

TEST_F(GameManagerTest, TheManagerOutlivesTheScreenAndStaysSingle) {
    auto run = StartApp();
    GameManager* first = GameManager::Instance();
    // The same harness loads the scene again, so this is still one app run, unlike a second
    // StartApp.
    ASSERT_TRUE(run->LoadScene("Start")); // the start screen again brings its own manager
    run->Frames(2);
    EXPECT_EQ(GameManager::Instance(), first);
    EXPECT_EQ(run->world().FindObjectsOfType<GameManager>().size(), 1u);
    EXPECT_EQ(prefs->GetInt("SessionCounter"), 1) << "one app run counts once";
    EXPECT_EQ(first->GetCoins(), settings.coins);
}

TEST_F(GameManagerTest, BuyingAndSpendingNeverGoBelowWhatThePlayerHas) {
    auto run = StartApp();
    GameManager* manager = GameManager::Instance();
    engine::LogCapture log; // the start screen has no popups: each refusal says which shop it wanted

    // One coin too many is refused and takes nothing, while the exact balance is accepted and
    // leaves 0.
    EXPECT_FALSE(manager->Purchasing(settings.coins + 1));
    EXPECT_EQ(manager->GetCoins(), settings.coins);
    EXPECT_TRUE(manager->Purchasing(settings.coins));
    EXPECT_EQ(manager->GetCoins(), 0);

    EXPECT_TRUE(manager->SpendLife(settings.CapOfLife, true));
    EXPECT_FALSE(manager->CheckLife());
    EXPECT_FALSE(manager->SpendLife(1, true));
    // With false the call succeeds even at zero lives, but the count stays at 0 instead of going
    // to -1.
    EXPECT_TRUE(manager->SpendLife(1, false)) << "unchecked spending lets the player through";
    EXPECT_EQ(manager->GetLife(), 0);
    std::vector<std::string> shops;
    // The prefix is 25 characters long, so the cut leaves just the shop name.
    for (const auto& line : log.Lines())
        if (line.starts_with("no popup manager to open ")) shops.push_back(line.substr(25));
    // In order, these come from the refused purchase, CheckLife and the checked SpendLife. The
    // unchecked spend adds no entry.
    EXPECT_EQ(shops, (std::vector<std::string>{"coins_shop", "life_shop", "life_shop"}));
}

} // namespace
