// The home screen "main" and the screen parts that follow the popups.
#include <gtest/gtest.h>

#include <string>

#include "PopupTestScreen.h"
#include "clock/ServerTime.h"
#include "level/GUICounter.h"
#include "leveldata/MapProgress.h"
#include "screens/MainMenu.h"

namespace {

using namespace popuptest;
using Zephrane::MapScripts::MapProgress;
using Zephrane::Scripts::Popups::MainMenu;

// Counts the manager's direct children with this name, which a single popup pointer could not do:
// it looks the same for one copy or two. A child waiting to be destroyed is skipped, so a menu on
// its way out beside its replacement counts as 1.
int CopiesOf(PopupManager& popups, const std::string& name) {
    int n = 0;
    for (engine::Transform* child : popups.transform().children())
        n += child->gameObject().name == name && !child->gameObject().destroyRequested() ? 1 : 0;
    return n;
}

TEST(HomeScreen, TheMainScreenOpensWithItsMenuAndOnlyOneOfIt) {
    PopupTestScreen screen(ScreenOptions::Scene("main"));
    ASSERT_NE(PopupManager::Instance(), nullptr);
    screen.Settle();
    EXPECT_EQ(screen.Open("DailyReward"), nullptr) << "a signed-out player gets no daily reward";
    EXPECT_NE(screen.Open("MainMenu"), nullptr) << "the menu follows the daily reward";
    // The server date arriving runs the check again; it must not stack a second menu.
    Zephrane::Scripts::ServerTime::OnDateReceived.Invoke();
    // One frame gives the repeated check its chance to open another menu before the copies are
    // counted.
    screen.harness().Frame();
    EXPECT_EQ(CopiesOf(screen.popups(), "MainMenu"), 1);
}

TEST(HomeScreen, OtherScreensOpenNoMenuByThemselves) {
    PopupTestScreen screen;
    EXPECT_FALSE(screen.popups().IsAnyPopupOpen());
}

TEST(HomeScreen, PlayGoesWhereTheMapTypeSays) {
    struct Case {
        MapTypes mapType;
        int currentLevel;
        const char* opens;
    };
    // afterLevel 1: the scrolled map opens once the player is past level 1.
    for (const Case& c : {Case{MapTypes::GridLevels, 1, "grid"}, Case{MapTypes::ScrollingsMap, 3, "map"},
                          Case{MapTypes::ScrollingsMap, 1, "game"}}) {
        SCOPED_TRACE(c.opens);
        PopupTestScreen screen;
        // Each case gets a new screen, and its settings are in place before the menu is shown, so
        // no choice carries over from the case before. The grid case uses level 1 with afterLevel
        // 1, which sends the scrolled map type straight into the game, so afterLevel does not hold
        // the grid back.
        screen.game().gameSettings.mapType = c.mapType;
        screen.game().gameSettings.afterLevel = 1;
        MapProgress::Of(screen.world()).SetCurrentLevel(c.currentLevel);
        auto* menu = dynamic_cast<MainMenu*>(screen.popups().Show("mainMenu"));
        ASSERT_NE(menu, nullptr);
        screen.Settle();
        menu->StartGame();
        screen.Settle();
        EXPECT_EQ(screen.world().activeSceneName(), c.opens);
    }
}

TEST(HomeScreen, WithoutAMapPlayOpensTheLevelStartOfTheLastLevelOverTheMenu) {
    PopupTestScreen screen;
    screen.game().gameSettings.mapType = MapTypes::NoMap;
    auto& progress = MapProgress::Of(screen.world());
    // With stars on levels 1 and 2 the last level is 3. No level is chosen by hand, so the level
    // start has to be for the last level and not for the first.
    progress.SaveLevelStarsCount(1, 3, 500);
    progress.SaveLevelStarsCount(2, 1, 150);
    auto* menu = dynamic_cast<MainMenu*>(screen.popups().Show("mainMenu"));
    screen.Settle();
    menu->StartGame();
    screen.Settle();
    EXPECT_EQ(progress.CurrentLevel(), progress.GetLastLevel());
    EXPECT_NE(screen.Open("PlayMenu"), nullptr);
    EXPECT_NE(screen.Open("MainMenu"), nullptr) << "closing the level start goes back to the menu";
}

// --- screen parts bound to popups

TEST(AnyPopupActivation, ThePanelHidesWhileAnyPopupIsUpAndReturnsWhenTheLastHasGone) {
    PopupTestScreen screen;
    // The watcher is a sibling of the panel it switches. Hiding Buttons therefore leaves the
    // watcher itself active, ready to bring the panel back.
    auto& screenRoot = screen.Build(R"({"name":"Screen","children":[{"name":"Buttons"},
        {"name":"Watcher","components":[{"type":"AnyPopupActivation","panel":"/Screen/Buttons"}]}]})");
    engine::GameObject& buttons = screenRoot.transform().Find("Buttons")->gameObject();
    Popup* info = screen.popups().Show("info");
    Popup* exit = screen.popups().Show("exit");
    EXPECT_FALSE(buttons.activeSelf());
    screen.Settle();
    exit->Hide();
    EXPECT_FALSE(buttons.activeSelf()) << "the info popup is still up";
    // The panel is checked straight after Hide, with no frame in between, so it must return when
    // the hide begins and not when its animation ends. At this point both popups are still
    // animating out, and neither may count.
    info->Hide();
    EXPECT_TRUE(buttons.activeSelf()) << "the popups on their way out no longer count";
}

TEST(PanelActivation, EntriesFollowTheirPopupAndOtherPopupsHideThePanel) {
    PopupTestScreen screen;
    // The entry names the popup object, Info, while Show takes the manager's field name, info. The
    // two counters make the events visible: each show or hide of Info should add exactly 1 to its
    // own counter, and Content tells whether the panel is displayed.
    auto& panel = screen.Build(R"({"name":"Panel","components":[{"type":"PanelActivation","events":[
        {"activatingPopup":"Info",
         "OnShowPopupEvent":[{"target":"/Panel/Shown","component":"GUICounter","method":"IncrementValue","argument":1}],
         "OnHidePopupEvent":[{"target":"/Panel/Hidden","component":"GUICounter","method":"IncrementValue","argument":1}]}]}],
        "children":[{"name":"Content"},
                    {"name":"Shown","components":[{"type":"GUICounter"}]},
                    {"name":"Hidden","components":[{"type":"GUICounter"}]}]})");
    auto counter = [&](const char* name) {
        return panel.transform().Find(name)->gameObject().GetComponent<GUICounter>()->GetValue();
    };
    engine::GameObject& content = panel.transform().Find("Content")->gameObject();

    Popup* info = screen.popups().Show("info");
    EXPECT_EQ(counter("Shown"), 1);
    EXPECT_TRUE(content.activeSelf());
    screen.Settle();
    // The hide event fires at the call itself, since the counter is read before another frame has
    // run.
    info->Hide();
    EXPECT_EQ(counter("Hidden"), 1);

    // No entry names Exit, so the panel must give way and no counter may move.
    Popup* exit = screen.popups().Show("exit");
    EXPECT_FALSE(content.activeSelf()) << "a popup no entry names";
    screen.Settle();
    exit->Hide();
    // The 1 is left from the Info popup; a hide event raised for every popup would make it 2.
    EXPECT_EQ(counter("Hidden"), 1) << "its hide is not the Info popup's";
}

} // namespace
