// The popups of the level flow: starting a level with boosters, the win popup's
// way on, the out-of-moves offer, the life shop and the stars.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PopupTestScreen.h"
#include "backend/ScoreOutbox.h"
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "leveldata/MapProgress.h"
#include "screens/LifeShop.h"
#include "screens/MenuComplete.h"
#include "screens/OutOfMoves.h"
#include "screens/PlayMenu.h"
#include "screens/RewardPopup.h"

namespace {

using namespace popuptest;
using Zephrane::MapScripts::MapProgress;
using Zephrane::Scripts::Popups::LifeShop;
using Zephrane::Scripts::Popups::MenuComplete;
using Zephrane::Scripts::Popups::OutOfMoves;
using Zephrane::Scripts::Popups::PlayMenu;
using Zephrane::Scripts::Popups::RewardPopup;
using Zephrane::Scripts::Popups::RewardTypes;

// Shows the popup behind the manager's field name, casts it to the wanted type and lets it finish
// opening. A null or wrong type is recorded with EXPECT_NE, because ASSERT_NE cannot be used in a
// function that returns a value; the null then goes back to the caller. Tests that look at the
// opening itself call Show directly, as this helper returns only after it.
template <class T>
T* Shown(PopupTestScreen& screen, const char* field) {
    auto* popup = dynamic_cast<T*>(screen.popups().Show(field));
    EXPECT_NE(popup, nullptr) << field;
    screen.Settle();
    return popup;
}

// --- starting a level

TEST(PlayMenu, StartLevelTakesEachChosenBoosterAndOpensTheLevel) {
    PopupTestScreen screen;
    screen.prefs->SetInt("Rocket", 3);
    screen.prefs->SetInt("Bomb", 1);
    auto* menu = Shown<PlayMenu>(screen, "play1");
    // Type 0 is taken from the Rocket stock and type 1 from the Bomb stock. Type 1 has countItems
    // 2, so it appears twice in boostTypes, while the stock of one Bomb ends at 0 and not below
    // it.
    menu->selectedBoosts = {{.type = 0, .countItems = 1}, {.type = 1, .countItems = 2}};
    menu->StartLevel();
    // If this call counted, Rocket would drop from 3 to 1 instead of 2 and boostTypes would no
    // longer be 0, 1, 1.
    menu->StartLevel(); // a second tap while it hides takes nothing more
    EXPECT_EQ(screen.game().boostTypes, (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(screen.prefs->GetInt("Rocket"), 2);
    EXPECT_EQ(screen.prefs->GetInt("Bomb"), 0);
    screen.Settle();
    EXPECT_EQ(screen.world().activeSceneName(), "game");
}

TEST(PlayMenu, WithoutALifeTheLifeShopOpensInsteadOfTheLevel) {
    PopupTestScreen screen;
    // With no life left, StartLevel has to turn to the shop and leave the scene alone.
    screen.SetLives(0);
    Shown<PlayMenu>(screen, "play1")->StartLevel();
    screen.Settle();
    EXPECT_NE(screen.world().activeSceneName(), "game");
    EXPECT_NE(screen.Open("LifeShop"), nullptr);
    EXPECT_EQ(screen.Open("PlayMenu"), nullptr) << "the popup that asked has hidden";
}

TEST(PlayMenu, TheLevelStartPopupNamesTheLevel) {
    PopupTestScreen screen;
    // Chosen before the popup is shown, so that the label can take the number up as it opens.
    MapProgress::Of(screen.world()).SetCurrentLevel(3);
    auto* menu = Shown<PlayMenu>(screen, "play1");
    EXPECT_EQ(menu->levelLabel->text, "Level 3");
}

TEST(ExitPopup, LeavingALevelCostsOneLifeHoweverOftenLeaveIsPressed) {
    PopupTestScreen screen(ScreenOptions::Level());
    screen.game().gameSettings.mapType = MapTypes::ScrollingsMap;
    const int lives = screen.game().GetLife();
    Popup* exit = screen.popups().Show("exit");
    screen.Settle();
    auto* leave = exit->transform().Find("Panel/Leave")->gameObject().GetComponent<engine::Button>();
    leave->Click();
    // Both clicks land before another frame runs, so the popup is still there for the second one.
    // The life must be taken once for the popup and not once for each click.
    leave->Click();
    EXPECT_EQ(screen.game().GetLife(), lives - 1);
    screen.Settle();
    EXPECT_EQ(screen.world().activeSceneName(), "map");
}

// --- the win popup

TEST(MenuComplete, AfterAWinTheSettingsDecideBetweenTheNextLevelAndTheMap) {
    struct Case {
        int won;
        const char* opens;
    };
    // goMap on from level 5: levels 1 to 4 go straight on, level 5 and later go home.
    for (const Case& c : {Case{1, "game"}, Case{4, "game"}, Case{5, "map"}, Case{6, "map"}}) {
        SCOPED_TRACE("level " + std::to_string(c.won));
        // Every case starts from a new level screen, since a win changes the current level, the
        // openNextLevel flag and the scene.
        PopupTestScreen screen(ScreenOptions::Level());
        screen.game().gameSettings.goMap = true;
        screen.game().gameSettings.afterLevel = 5;
        screen.game().gameSettings.mapType = MapTypes::ScrollingsMap;
        // Ten levels keep even the win at level 6 away from the end of the game, so goMap and
        // afterLevel alone decide.
        screen.game().totalLevels = 10;
        screen.level().levelNum = c.won;
        // The level just won is compared with afterLevel, not the one to come: winning 4 makes 5
        // the current level and still goes straight on, while winning 5 goes to the map.
        Shown<MenuComplete>(screen, "win")->Next();
        EXPECT_EQ(MapProgress::Of(screen.world()).CurrentLevel(), c.won + 1);
        // Set in both outcomes: on the way to the map the flag still says that a next level is
        // waiting.
        EXPECT_TRUE(screen.game().openNextLevel);
        screen.Settle();
        EXPECT_EQ(screen.world().activeSceneName(), c.opens);
    }
}

TEST(MenuComplete, AfterTheLastLevelTheEndOfLevelsPopupTakesThePlayerHome) {
    PopupTestScreen screen(ScreenOptions::Level());
    // With goMap off a win would normally lead straight into the next level, so only the lack of
    // one can stop it here.
    screen.game().gameSettings.goMap = false;
    screen.game().gameSettings.mapType = MapTypes::ScrollingsMap;
    screen.level().levelNum = screen.game().totalLevels;
    ASSERT_GT(screen.level().levelNum, 0);
    // Set to the level being won, so the later check shows that Next did not move the player on to
    // a level that does not exist.
    MapProgress::Of(screen.world()).SetCurrentLevel(screen.level().levelNum);
    Shown<MenuComplete>(screen, "win")->Next();
    screen.Settle();
    EXPECT_NE(screen.world().activeSceneName(), "game") << "there is no level file to open";
    EXPECT_EQ(MapProgress::Of(screen.world()).CurrentLevel(), screen.level().levelNum);
    EXPECT_FALSE(screen.game().openNextLevel);
    Popup* end = screen.Open("EndOfLevels");
    ASSERT_NE(end, nullptr);
    end->BackButton();
    // The way home starts from the popup's back button, and the scene is checked once the hide and
    // the load have had time to finish.
    screen.Settle();
    EXPECT_EQ(screen.world().activeSceneName(), "map");
}

TEST(MenuComplete, TheEarnedStarsLightOneByOne) {
    PopupTestScreen screen(ScreenOptions::Level());
    screen.level().AddScore(250); // thresholds 100, 200, 300: two stars
    // Shown directly and not through the Shown helper, which would let the stars light up before
    // the first count.
    auto* win = dynamic_cast<MenuComplete*>(screen.popups().Show("win"));
    ASSERT_NE(win, nullptr);
    auto lit = [win] {
        int n = 0;
        for (const auto& star : win->stars) n += star->activeSelf() ? 1 : 0;
        return n;
    };
    EXPECT_EQ(lit(), 0) << "all hidden as the popup opens";
    // Long enough for the first star but not for the second, which shows that they come one after
    // the other.
    screen.harness().RunFor(0.6f);
    EXPECT_EQ(lit(), 1);
    screen.Settle();
    EXPECT_EQ(lit(), 2);
    // A score of 250 passes 100 and 200 but not 300, so the third star stays dark even after
    // everything has settled.
    EXPECT_FALSE(win->stars[2]->activeSelf());
}

TEST(MenuComplete, TheWinPopupBringsAFastClockBackToNormal) {
    PopupTestScreen screen(ScreenOptions::Level());
    screen.world().time().timeScale = 100;
    screen.popups().Show("win");
    // No frame has run since Show, so the time scale must be reset while the popup is being shown.
    EXPECT_FLOAT_EQ(screen.world().time().timeScale, 1.f);
}

// --- the out-of-moves offer

class OutOfMovesTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen.level().SetMoves(0);
        screen.level().SetGameState(GameState::Prefailed);
        offer = dynamic_cast<OutOfMoves*>(screen.Open("OutOfMoves"));
        ASSERT_NE(offer, nullptr);
        screen.Settle();
        // Read from the offer's own settings so that the tests follow the configured price. It
        // must be above zero, because one test gives the player one coin less than that.
        price = offer->gameSettings.continuePrice;
        ASSERT_GT(price, 0);
    }

    PopupTestScreen screen{ScreenOptions::Level()};
    OutOfMoves* offer = nullptr;
    int price = 0;
};

TEST_F(OutOfMovesTest, WithTooFewCoinsTheCoinShopOpensAndNothingIsSpent) {
    // One coin short is the closest amount that must still be refused.
    screen.SetCoins(price - 1);
    offer->BuyContinue();
    screen.Settle();
    EXPECT_EQ(screen.game().GetCoins(), price - 1);
    EXPECT_EQ(screen.level().MovesLeft(), 0);
    EXPECT_EQ(screen.level().gameState(), GameState::Prefailed);
    EXPECT_NE(screen.Open("CoinsShop"), nullptr);
    EXPECT_EQ(screen.Open("OutOfMoves"), offer) << "the offer stays open";
    EXPECT_TRUE(offer->signatureForScore.empty());
    // Either no outbox has been created or it holds nothing; both mean that no spending was
    // reported.
    EXPECT_TRUE(ScoreOutbox::Instance() == nullptr || ScoreOutbox::Instance()->Reports().empty());
}

TEST_F(OutOfMovesTest, BuyingAContinueReportsTheSpendingAndPlaysOn) {
    // Three coins more than the price, so the rest is 3 whatever the price is.
    screen.SetCoins(price + 3);
    offer->BuyContinue();
    EXPECT_EQ(screen.game().GetCoins(), 3);
    EXPECT_EQ(screen.level().MovesLeft(), offer->gameSettings.movesContinue);
    EXPECT_EQ(screen.level().gameState(), GameState::Playing);
    // Spending is reported as a negative score: a price of 10 would give score=-10. The text stops
    // before the timestamp, whose value changes from run to run, so only the beginning is
    // compared.
    const std::string expected = "score=" + std::to_string(-price) + "&type=Out_of_Moves&timestamp=";
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the signature begins with the expected text.
    EXPECT_EQ(offer->signatureForScore.rfind(expected, 0), 0u) << offer->signatureForScore;
    ASSERT_NE(ScoreOutbox::Instance(), nullptr);
    // A fatal check, because front on an empty list is undefined. Exactly one report also rules
    // out sending the same purchase twice.
    ASSERT_EQ(ScoreOutbox::Instance()->Reports().size(), 1u);
    const auto body = engine::Json::parse(ScoreOutbox::Instance()->Reports().front().body);
    EXPECT_EQ(body["score"], -price);
    EXPECT_EQ(body["type"], "Out_of_Moves");
    screen.Settle();
    EXPECT_EQ(screen.Open("OutOfMoves"), nullptr);
}

TEST_F(OutOfMovesTest, AWatchedVideoGivesTheMovesForFree) {
    // With no coins at all, the moves cannot have been paid for.
    screen.SetCoins(0);
    offer->OnRewarded();
    EXPECT_EQ(screen.game().GetCoins(), 0);
    EXPECT_EQ(screen.level().MovesLeft(), offer->gameSettings.movesContinue);
    EXPECT_EQ(screen.level().gameState(), GameState::Playing);
}

TEST_F(OutOfMovesTest, DecliningLosesTheLevelOnceTheOfferHasGone) {
    offer->CancelContinue();
    // Declining only starts the hide. The level is lost when the hide has ended, so the state is
    // checked both before and after settling.
    EXPECT_EQ(screen.level().gameState(), GameState::Prefailed);
    screen.Settle();
    EXPECT_EQ(screen.level().gameState(), GameState::GameOver);
}

TEST_F(OutOfMovesTest, ThePriceLabelShowsTheContinuePrice) {
    // The static pointer has to name the offer that is open, not a copy from an earlier level.
    EXPECT_EQ(OutOfMoves::popup.get(), offer);
    EXPECT_EQ(offer->coinsPriceGUI->GetValue(), price);
}

// --- the life shop

TEST(LifeShop, OpenedWithFullLivesItClosesItself) {
    PopupTestScreen screen;
    ASSERT_TRUE(screen.game().IsLifeFull());
    bool closed = false;
    // The callback is the way to notice the close: the shop hides itself, and the test never calls
    // Hide.
    screen.popups().Show("life_shop", [&] { closed = true; });
    screen.Settle();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(screen.popups().IsAnyPopupOpen());
    EXPECT_FALSE(screen.popups().fader->gameObject().activeSelf());
}

TEST(LifeShop, BuyingRefillsEveryLife) {
    PopupTestScreen screen;
    // One life is left and others are missing, so the shop has a reason to stay and refilling has
    // something to do.
    screen.SetLives(1);
    auto* shop = Shown<LifeShop>(screen, "life_shop");
    ASSERT_NE(screen.Open("LifeShop"), nullptr) << "stays open while a life is missing";
    // Read before buying, so the check compares the real difference with the configured refill
    // cost and needs no fixed amount.
    const int coins = screen.game().GetCoins();
    shop->BuyLife();
    EXPECT_TRUE(screen.game().IsLifeFull());
    EXPECT_EQ(screen.game().GetCoins(), coins - shop->gameSettings.refillLifeCost);
    screen.Settle();
    EXPECT_EQ(screen.Open("LifeShop"), nullptr);
}

TEST(LifeShop, AVideoThatFailsLeavesTheShopAndOneThatPaysRefills) {
    PopupTestScreen screen;
    screen.SetLives(0);
    auto* shop = Shown<LifeShop>(screen, "life_shop");
    // The reward popup is created as the video starts but kept invisible at alpha 0. It appears
    // only if the video pays, and a failed video has to remove it again.
    shop->StartRewarded();
    RewardPopup* reward = shop->instanceRewardPopup.get();
    ASSERT_NE(reward, nullptr);
    EXPECT_FLOAT_EQ(reward->Alpha(), 0.f);
    EXPECT_TRUE(reward->rewardIcons[0].icon->activeSelf()) << "the life picture";
    shop->FailedToShowOrClosed();
    screen.Settle();
    EXPECT_EQ(screen.Open("RewardPopup"), nullptr);
    EXPECT_NE(screen.Open("LifeShop"), nullptr);
    EXPECT_EQ(screen.game().GetLife(), 0);

    // A second attempt on the same shop, which shows that the failure left it usable.
    shop->StartRewarded();
    shop->OnRewarded();
    // Fetched again because the popup of the first attempt has been removed, and the old pointer
    // with it.
    reward = shop->instanceRewardPopup.get();
    EXPECT_TRUE(screen.game().IsLifeFull());
    EXPECT_FLOAT_EQ(reward->Alpha(), 1.f) << "the player sees what the video paid";
    // If this notice were handled like the failure above, it would take away the popup that shows
    // what was won.
    shop->FailedToShowOrClosed(); // a late "closed" notice after the reward keeps it
    screen.Settle();
    EXPECT_NE(screen.Open("RewardPopup"), nullptr);
    EXPECT_EQ(screen.Open("LifeShop"), nullptr);
}

TEST(RewardPopup, SetRewardShowsOnlyTheFirstEntryOfThatKind) {
    PopupTestScreen screen;
    auto* reward = Shown<RewardPopup>(screen, "rewardPopup");
    reward->SetReward(RewardTypes::Bomb);
    for (const auto& entry : reward->rewardIcons)
        EXPECT_EQ(entry.icon->activeSelf(), entry.rewardType == RewardTypes::Bomb);
    // The Bomb picture is still on from the call before, so a kind without an entry must also
    // switch off what was shown earlier.
    reward->SetReward(RewardTypes::Dice); // nothing to show for it
    for (const auto& entry : reward->rewardIcons) EXPECT_FALSE(entry.icon->activeSelf());
}

// --- the banner before the win sequence

TEST(PreComplete, TwoFramesAfterShowingTheLevelMovesOnAndTheBannerHides) {
    PopupTestScreen screen(ScreenOptions::Level());
    std::vector<GameState> states;
    // Subscribed before the banner is shown, so the first state change it causes is the first one
    // recorded.
    LevelManager::OnGamestateChanged.Subscribe(screen.level(), [&](GameState s) { states.push_back(s); });
    Popup* banner = screen.popups().Show("preComplete");
    ASSERT_NE(banner, nullptr);
    // One frame more than the two the banner waits, so the change has happened when the states are
    // read.
    screen.harness().Frames(3);
    ASSERT_FALSE(states.empty());
    // Only the first change belongs to the banner; the level may move on to further states by
    // itself.
    EXPECT_EQ(states.front(), GameState::PreWinAnimation);
    EXPECT_TRUE(banner->hiding());
    screen.Settle();
    EXPECT_EQ(screen.Open("PreComplete"), nullptr);
}

} // namespace
