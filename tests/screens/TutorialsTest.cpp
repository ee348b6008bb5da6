// The tutorial windows: what each highlights and cuts out of the dimming,
// what completes it and what follows, the booster window's gift, the paged
// tutorial, the settings' errors and the shipped tutorials.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/Field.h"
#include "board/OverlapItem.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "level/GameManager.h"
#include "level/PlayBoard.h"
#include "leveldata/Level.h"
#include "platform/fake/FakePreferences.h"
#include "screens/BoostButton.h"
#include "screens/FaderCutout.h"
#include "screens/PopupManager.h"
#include "screens/TutorialGamePopup.h"
#include "screens/TutorialManager.h"
#include "screens/TutorialPopup.h"
#include "screens/TutorialSettings.h"

namespace {

using boardtest::TestBoard;
using Zephrane::Scripts::TutorialManager;
using Zephrane::Scripts::TutorialSettings;
using Zephrane::Scripts::Boosts::BoostButton;
using Zephrane::Scripts::Items::Item;
using Zephrane::Scripts::LevelHandle::GameState;
using Zephrane::Scripts::Popups::FaderCutout;
using Zephrane::Scripts::Popups::PopupManager;
using Zephrane::Scripts::Tutorials::TutorialGamePopup;
using Zephrane::Scripts::Tutorials::TutorialPopup;

// A level screen whose level 1 plays the given tutorial windows.
class TutorialScreen {
public:
    // Sets up a board with one tutorial, for level 1, taken from a JSON array of windows. The
    // tutorial does not begin here: a test can still change preferences, add objects or edit the
    // gate before it calls Begin.
    TutorialScreen(const std::vector<std::string>& rows, const std::string& windows,
                   const boardtest::Legend& legend = {})
        : board(rows, 4, 7, legend) {
        // The preferences go in before the managers are built, so whatever those look up while
        // starting is already the fake store.
        board.world().ProvideService<platform::Preferences>(prefs);
        prefs->SetInt("NotFirstTime", 1);
        Build(R"({"name":"GameManager","components":[{"type":"GameManager"}]})");
        Build(R"({"name":"PopupManager","prefab":"Prefabs/PopupManager"})");
        auto& holder = board.world().CreateGameObject("Tutorials");
        gate = &holder.AddComponent<TutorialManager>();
        // The windows text is spliced in as it stands, so it has to be a whole JSON array:
        // [{"description": "x"}] becomes {"tutorials":[{"level":1,"windows":[{"description":
        // "x"}]}]}.
        auto settings =
            TutorialSettings::FromJson(engine::Json::parse(R"({"tutorials":[{"level":1,"windows":)" + windows + "}]}"));
        EXPECT_TRUE(settings) << settings.error();
        // EXPECT does not leave the constructor, so the result is tested again before use. After a
        // parse error the gate keeps the list it had, and the test is already marked as failed.
        if (settings) gate->tutorialLevels = settings->tutorials;
        // One frame passes here so that the new components are running before a test changes the
        // game state.
        board.harness().Frame();
    }

    engine::GameObject& Build(const std::string& json) {
        auto built = board.world().InstantiateJson(engine::Json::parse(json), "tutorial screen");
        EXPECT_TRUE(built) << built.error();
        return *built.value();
    }
    // Drives the real path into a tutorial: the state change makes the gate open its first window,
    // and Settle lets that window finish appearing. When no window can be shown, the state is
    // already Playing on return.
    void Begin() {
        board.manager().SetGameState(GameState::PrepareTutorial);
        Settle();
    }
    // Long enough for a window's show or hide animation.
    void Settle() { board.harness().RunFor(1.5f); }
    // Null when there is no popup manager, when no such window is open, or when the open popup is
    // of another type, since dynamic_cast passes a null pointer through.
    TutorialGamePopup* window() {
        auto* popups = PopupManager::Instance();
        auto* open = popups ? popups->FindOpen("TutorialGamePopup") : nullptr;
        return dynamic_cast<TutorialGamePopup*>(open);
    }
    // The placeholder lets a test poll the text between two windows, when none is open, and makes
    // a failed comparison readable.
    std::string text() { return window() ? window()->textGUI->text : std::string("(none)"); }
    GameState state() { return board.manager().gameState(); }
    // Here x counts along a row's string and y counts the rows from the first one. The cell must
    // hold an item with at least one sprite renderer, and only the first renderer is looked at.
    std::string layerAt(int x, int y) { return board.at(x, y)->sr[0]->sortingLayerName; }
    // The cutout sits on the popup manager's fader rather than on a tutorial window, so it can
    // still be asked after the window has closed.
    FaderCutout& cutout() { return *PopupManager::Instance()->fader->GetComponent<FaderCutout>(); }

    // Shared with the world: a test sets values here before Begin and afterwards reads what the
    // game stored.
    std::shared_ptr<platform::FakePreferences> prefs = std::make_shared<platform::FakePreferences>();
    TestBoard board;
    // Points at a component in the board's world, so it is valid only as long as the board is.
    TutorialManager* gate = nullptr;
};

// Digits are colours. The upper two rows hold four pairs: 0s at (0, 0) and (1, 0), 3s at (0, 1)
// and (1, 1), 1s at (2, 0) and (2, 1), 2s at (3, 0) and (3, 1). No block of the lower two rows
// touches another of its colour. The tests below depend on this, so a change to a row can change
// what a tap does.
const std::vector<std::string> kBoard{"0012", "3312", "1203", "2031"};

TEST(TutorialWindows, ABlockWindowWaitsForItsBlockAndTheLastWindowStartsPlay) {
    // The first window leaves out showNextWindowOn and is still followed by the second once its
    // block is tapped. The last one says None, so play starts after it.
    TutorialScreen screen(kBoard, R"([
        {"description": "Tap the block", "selection": {"selectionTypes": "SelectBlock", "selectBlock": [2, 3]}},
        {"description": "Now play", "showButton": true, "showNextWindowOn": "None"}])");
    screen.Begin();
    EXPECT_EQ(screen.state(), GameState::Tutorial);
    EXPECT_EQ(screen.text(), "Tap the block");
    EXPECT_EQ(screen.layerAt(2, 3), "Popups") << "lifted above the dimming";
    EXPECT_TRUE(screen.cutout().cutting());
    // Read once the window is up, so the difference below comes from the tap alone.
    const int moves = screen.board.manager().MovesLeft();
    screen.board.at(0, 0)->ActivateItem(); // a group elsewhere: played, but the window stays
    screen.Settle();
    EXPECT_EQ(screen.board.manager().MovesLeft(), moves - 1);
    EXPECT_EQ(screen.text(), "Tap the block");
    // This block, a 3, starts with no neighbour of its colour. The window is therefore completed
    // by the touch on its block and does not need a group to burst.
    screen.board.at(2, 3)->ActivateItem();
    screen.Settle();
    EXPECT_EQ(screen.text(), "Now play");
    EXPECT_EQ(screen.layerAt(2, 3), "Blocks") << "back on its own layer";
    screen.window()->button->GetComponent<engine::Button>()->Click();
    screen.Settle();
    // Settle has run the hide animation to its end by now, so the popup must be gone from the
    // manager and not just fading.
    EXPECT_EQ(screen.window(), nullptr);
    EXPECT_EQ(screen.state(), GameState::Playing);
    // The fader outlives the window, so a hole that was not closed here would stay in the dimming
    // for whatever popup comes next.
    EXPECT_FALSE(screen.cutout().cutting());
}

// (0, 0) is a block like any other for a window that selects a block.
TEST(TutorialWindows, TheCornerBlockCanBeTheOneAWindowWaitsFor) {
    TutorialScreen screen(kBoard, R"([
        {"description": "Corner", "selection": {"selectionTypes": "SelectBlock", "selectBlock": [0, 0]}, "showNextWindowOn": "None"}])");
    screen.Begin();
    // If a tap on any block counted, this one would end the only window, and the text would read
    // "(none)".
    screen.board.at(3, 3)->ActivateItem();
    screen.Settle();
    EXPECT_EQ(screen.text(), "Corner") << "another block does not complete it";
    screen.board.at(0, 0)->ActivateItem();
    screen.Settle();
    EXPECT_EQ(screen.state(), GameState::Playing);
}

// The ice over a highlighted block comes up with it and goes back to its own place.
TEST(TutorialWindows, TheCoverOfAHighlightedBlockIsLiftedWithItAndPutBack) {
    // The legend maps the letter i to an item of colour 1 under ice. In the row "0i12" that puts
    // it at (1, 0), the block the window selects.
    engine::Json covered = {{"type", "Item"}, {"prefab", "Item"}, {"color", 1}, {"overlapBlockObject", "Ice"}};
    boardtest::Legend legend{{'i', covered}};
    TutorialScreen screen({"0i12", "3312", "1203"}, R"([
        {"description": "Ice", "showButton": true, "selection": {"selectionTypes": "SelectBlock", "selectBlock": [1, 0]}, "showNextWindowOn": "None"}])",
                          legend);
    auto* ice = screen.board.at(1, 0)->overlapItem();
    ASSERT_NE(ice, nullptr);
    // Layer and order are noted before Begin because lifting the block overwrites both, and the
    // end of the test compares against them.
    const std::string layer = ice->sr[0]->sortingLayerName;
    const int order = ice->sr[0]->sortingOrder;
    screen.Begin();
    EXPECT_EQ(ice->sr[0]->sortingLayerName, "Popups");
    // Block and ice now share one layer, so only the sorting order keeps the ice in front. Lifting
    // both to the same order would leave it open which one is drawn on top.
    EXPECT_GT(ice->sr[0]->sortingOrder, screen.board.at(1, 0)->sr[0]->sortingOrder) << "above the block it covers";
    // No frames are run after this call, so the ice must be back in place when it returns, not at
    // the end of the hide animation.
    screen.window()->TutorialCompleted();
    EXPECT_EQ(ice->sr[0]->sortingLayerName, layer);
    EXPECT_EQ(ice->sr[0]->sortingOrder, order);
}

TEST(TutorialWindows, AGroupWindowHighlightsTheFirstGroupBigEnoughAndPointsAtItsLastPiece) {
    // The 0s at (1, 0), (2, 0) and (2, 1) form the only group of three. The 2s in the last column
    // and the 3s in the second row are pairs, which MoreOrEquals 3 must reject.
    TutorialScreen screen({"1002", "3302", "1213", "2031"}, R"([
        {"description": "Tap the group", "selection": {"selectionTypes": "SelectMatch", "selectMatch": 3, "condition": "MoreOrEquals"}}])");
    // The checks below turn world positions into screen points through the main camera. It is
    // built before Begin so that the window places its finger and hole with the same camera.
    screen.Build(
        R"({"name":"Main Camera","tag":"MainCamera","position":[0,0,-10],"components":[{"type":"Camera","orthographicSize":6.4}]})");
    screen.Begin();
    auto* window = screen.window();
    ASSERT_NE(window, nullptr);
    const std::vector<Item*> chosen = window->ChosenPieces();
    ASSERT_EQ(chosen.size(), 3u) << "the 0s, not the pairs before them";
    for (Item* piece : chosen) EXPECT_EQ(piece->Color(), 0);
    for (Item* piece : chosen) EXPECT_EQ(piece->sr[0]->sortingLayerName, "Popups");
    // The corner holds a 1, which touches no other 1 and is no part of the chosen group.
    EXPECT_EQ(screen.layerAt(0, 0), "Blocks") << "pieces outside the group stay dimmed";
    ASSERT_TRUE(window->finger->activeSelf());
    // The finger aims half a unit right of and half a unit below the position of the last chosen
    // piece: a piece at (1, 2) gives the world point (1.5, 1.5), which is then converted to the
    // screen.
    const engine::Vec2 expected = engine::Camera::main()->WorldToScreenPoint(chosen.back()->transform().position() +
                                                                             engine::Vec3{0.5f, -0.5f, 0});
    const engine::Vec2 at = window->finger->GetComponent<engine::RectTransform>()->anchoredPosition;
    EXPECT_NEAR(at.x, expected.x, 0.5f);
    EXPECT_NEAR(at.y, expected.y, 0.5f);
    // The finger was checked at the last piece and the hole is checked at the first, so a hole cut
    // only around the fingertip could miss this point.
    const engine::Rect hole = screen.cutout().hole();
    EXPECT_TRUE(hole.Contains(engine::Camera::main()->WorldToScreenPoint(chosen.front()->transform().position())));
}

TEST(TutorialWindows, AnAfterMoveWindowShowsTheNextOnlyOnceTheMoveHasFinished) {
    TutorialScreen screen(kBoard, R"([
        {"description": "Tap the pair", "selection": {"selectionTypes": "SelectBlock", "selectBlock": [0, 0]}, "showNextWindowOn": "AfterFinishMove"},
        {"description": "Well done", "showButton": true, "showNextWindowOn": "None"}])");
    screen.Begin();
    bool moveOver = false;
    // The callback writes to moveOver by reference. Since watch is declared after that flag, it is
    // destroyed before it.
    auto watch = Zephrane::Scripts::LevelHandle::LevelManager::OnAfterMove.Subscribe([&] { moveOver = true; });
    screen.board.at(0, 0)->ActivateItem();
    // Stops as soon as the second text appears, so moveOver is read at that very moment. A fixed
    // wait would run past both events and could not tell which came first.
    ASSERT_TRUE(screen.board.harness().RunUntil([&] { return screen.text() == "Well done"; }, 5));
    EXPECT_TRUE(moveOver);
}

TEST(TutorialWindows, AWindowThatCannotBeShownIsPassedOver) {
    // The window names a popup that is not in the content, and it is the only one. Passing over it
    // must end the tutorial, or the level would stay in the Tutorial state with nothing on screen
    // to complete.
    TutorialScreen screen(kBoard, R"([{"description": "lost", "tutorialPopup": "Popups/NoSuchWindow"}])");
    screen.Begin();
    EXPECT_EQ(screen.state(), GameState::Playing);
}

// The booster's window gives three units to a player who has none, once.
TEST(TutorialWindows, ABoosterWindowGivesUnitsOnceAndPressingTheButtonCompletesIt) {
    TutorialScreen screen(kBoard, R"([
        {"description": "Arm the hammer", "uiHighlightObject": "Boosters/Hammer", "showNextWindowOn": "None"}])");
    // The gate picks a tutorial by level number, and the screen was built with one for level 1.
    // This value and the tutorial's level set further down must therefore agree.
    screen.board.manager().levelNum = 30;
    // Set before the button is built, so it starts from an empty count and the gift is due.
    screen.prefs->SetInt("Hammer", 0);
    // The object path appears three times: as the window's uiHighlightObject, as the nesting of
    // these objects and as the click target. Renaming one means renaming all.
    screen.Build(R"({"name":"Boosters","components":[{"type":"RectTransform","sizeDelta":[400,100]}],"children":[
        {"name":"Hammer","components":[{"type":"RectTransform","sizeDelta":[100,100]},{"type":"Button","onClick":[{"target":"/Boosters/Hammer","component":"BoostButton","method":"SpendBoostGame"}]},{"type":"BoostButton","boostType":"Hammer"}]}]})");
    screen.gate->tutorialLevels[0].level = 30;
    screen.Begin();
    auto* hammer = screen.board.world().Find("Boosters/Hammer");
    EXPECT_EQ(hammer->GetComponent<BoostButton>()->Count(), 3);
    EXPECT_TRUE(screen.cutout().cutting());
    // One click does two things: it arms the hammer through SpendBoostGame, which takes one unit,
    // and it completes the window. The gift of 3 is therefore stored as 2 afterwards.
    hammer->GetComponent<engine::Button>()->Click();
    screen.Settle();
    EXPECT_EQ(screen.state(), GameState::Playing);
    EXPECT_EQ(screen.prefs->GetInt("Hammer", 0), 2) << "armed with one of the three";

    screen.prefs->SetInt("Hammer", 0); // used up; the tutorial plays again on a replay
    hammer->GetComponent<BoostButton>()->GiveBackArmed();
    // Handing back the armed unit can raise the stored count again, so it is zeroed a second time,
    // and UpdateCount makes the button take up the new value.
    screen.prefs->SetInt("Hammer", 0);
    hammer->GetComponent<BoostButton>()->UpdateCount();
    // Puts the gate back before its first window, at index 0, so that Begin plays the tutorial
    // from the start.
    screen.gate->index = -1;
    screen.Begin();
    // The count was 0 before both runs, yet only the first gave units, so an empty count alone
    // must not be enough to earn the gift.
    EXPECT_EQ(hammer->GetComponent<BoostButton>()->Count(), 0) << "no second gift";
}

TEST(TutorialWindows, TheTapListenerEndsWithTheWindow) {
    TutorialScreen screen(kBoard, R"([
        {"description": "Tap", "selection": {"selectionTypes": "SelectBlock", "selectBlock": [1, 1]}, "showNextWindowOn": "None"}])");
    // The event is static and may have other listeners, so the test compares with the count before
    // the tutorial instead of expecting 0 or 1.
    const auto before = Zephrane::Scripts::LevelHandle::LevelManager::OnItemTouched.ListenerCount();
    screen.Begin();
    EXPECT_EQ(Zephrane::Scripts::LevelHandle::LevelManager::OnItemTouched.ListenerCount(), before + 1);
    screen.board.at(1, 1)->ActivateItem();
    screen.Settle();
    // A listener left behind would go on reacting to taps during play, after its window has
    // closed.
    EXPECT_EQ(Zephrane::Scripts::LevelHandle::LevelManager::OnItemTouched.ListenerCount(), before);
}

// --- the paged tutorial

TEST(TutorialPages, NextAndBackShowOnlyWhereThereIsAPageToGoTo) {
    engine::Harness harness(engine::WorldOptions{BW_CONTENT_DIR});
    // Built inactive and switched on afterwards, so the components are fully wired, with the names
    // of pages and buttons resolved, before the object becomes active.
    auto built = harness.world().InstantiateJson(engine::Json::parse(R"({"name":"Pages","active":false,
        "components":[{"type":"TutorialPopup","tutorials":["P0","P1","P2"],"next":"Next","back":"Back"}],
        "children":[{"name":"P0"},{"name":"P1"},{"name":"P2"},{"name":"Next"},{"name":"Back"}]})"),
                                                 "pages");
    ASSERT_TRUE(built) << built.error();
    built.value()->SetActive(true);
    auto* pages = built.value()->GetComponent<TutorialPopup>();
    // One row of the walk through the pages: the method to call, then the page and the button
    // states expected after it. A null method checks the state without turning.
    struct Step {
        void (TutorialPopup::*turn)();
        int page;
        bool next, back;
    };
    // The first row checks what activation alone shows. The pages then run 1, 2, 2, 1, 0, 0: Next
    // on the last page and Back on the first change nothing. On page 2 both buttons are expected
    // to be hidden, while a direct call of Back still turns to page 1.
    const Step steps[] = {{nullptr, 0, true, false},
                          {&TutorialPopup::Next, 1, true, true},
                          {&TutorialPopup::Next, 2, false, false},
                          {&TutorialPopup::Next, 2, false, false},
                          {&TutorialPopup::Back, 1, true, true},
                          {&TutorialPopup::Back, 0, true, false},
                          {&TutorialPopup::Back, 0, true, false}};
    for (const Step& step : steps) {
        if (step.turn) (pages->*step.turn)();
        EXPECT_EQ(pages->i, step.page);
        // Looks at all three pages, so a page left showing under the current one fails as well.
        for (int p = 0; p < 3; ++p) EXPECT_EQ(pages->tutorials[p]->activeSelf(), p == step.page) << step.page;
        EXPECT_EQ(pages->next->activeSelf(), step.next) << step.page;
        EXPECT_EQ(pages->back->activeSelf(), step.back) << step.page;
    }
}

// --- the settings

TEST(TutorialSettingsFile, ABadWindowIsRefusedNamingTheField) {
    // The field is the path to the bad value, with indexes from 0, as the error must spell it.
    struct Case {
        const char* windows;
        const char* field;
    };
    // The cases are an unknown name, a number where a name belongs, a cell with one coordinate and
    // a string for a boolean. The second puts an acceptable empty window first, so the error has
    // to say windows[1] and a fixed index 0 would fail.
    const Case cases[] = {
        {R"([{"selection": {"selectionTypes": "SelectEverything"}}])",
         "tutorials[0].windows[0].selection.selectionTypes"},
        {R"([{}, {"showNextWindowOn": 7}])", "tutorials[0].windows[1].showNextWindowOn"},
        {R"([{"selection": {"selectBlock": [1]}}])", "tutorials[0].windows[0].selection.selectBlock"},
        {R"([{"showButton": "yes"}])", "tutorials[0].windows[0].showButton"},
    };
    for (const Case& c : cases) {
        auto settings = TutorialSettings::FromJson(
            engine::Json::parse(std::string(R"({"tutorials":[{"level":1,"windows":)") + c.windows + "}]}"));
        ASSERT_FALSE(settings) << c.windows;
        // The path only has to occur in the message, so the wording around it can change freely.
        EXPECT_NE(settings.error().find(c.field), std::string::npos) << settings.error();
    }
}

} // namespace

namespace {

// --- the shipped tutorials

TEST(ShippedTutorials, EveryWindowNamesThingsThatExist) {
    const engine::ContentStore content(BW_CONTENT_DIR);
    auto settings = TutorialSettings::Load(content);
    ASSERT_TRUE(settings) << settings.error();
    // With an empty list the loops below would check nothing and the test would pass.
    ASSERT_FALSE(settings->tutorials.empty());
    engine::Harness harness(engine::WorldOptions{BW_CONTENT_DIR});
    harness.world().ProvideService<platform::Preferences>(std::make_shared<platform::FakePreferences>());
    // The real level screen is loaded because the highlight paths of the windows are looked up
    // among its objects.
    ASSERT_TRUE(harness.LoadScene("game"));
    harness.Frame();
    for (const auto& tutorial : settings->tutorials) {
        // Each tutorial is checked against the level it belongs to, so moving a tutorial to
        // another level checks its cells again on that layout.
        auto level = Zephrane::Scripts::LevelHandle::Level::Load(content, tutorial.level);
        ASSERT_TRUE(level) << level.error();
        for (const auto& window : tutorial.windows) {
            EXPECT_TRUE(content.Exists(window.tutorialPopup)) << tutorial.level;
            EXPECT_FALSE(window.description.empty()) << tutorial.level;
            if (!window.uiHighlightObject.empty()) {
                EXPECT_NE(harness.world().Find(window.uiHighlightObject), nullptr) << window.uiHighlightObject;
            }
            // Only this kind of selection names a fixed cell; the others have none to look up.
            if (window.selection.selectionTypes == Zephrane::Scripts::Tutorials::SelectionTypes::SelectBlock) {
                const auto cell = window.selection.selectBlock;
                // These are ASSERTs because the cell is used to read the level right after. In a
                // level 9 wide, x may be 0 to 8.
                ASSERT_LT(cell.x, level->size.x) << tutorial.level;
                ASSERT_LT(cell.y, level->size.y) << tutorial.level;
                // Fails only when both names are empty: a block without a cover passes, and so
                // does a cover without a block.
                EXPECT_FALSE(level->BlockAt(cell.x, cell.y).prefab.empty() &&
                             level->BlockAt(cell.x, cell.y).overlapBlockObject.empty())
                    << "level " << tutorial.level << " has nothing placed at the window's block";
            }
        }
    }
}

// The hammer's tutorial on the real level screen: the button is given units,
// pressing it arms the hammer, the next window waits for any piece, the hammer
// smashes it and play begins.
TEST(ShippedTutorials, TheHammerTutorialPlaysOnTheLevelScreen) {
    engine::Harness harness(engine::WorldOptions{BW_CONTENT_DIR, 5});
    auto prefs = std::make_shared<platform::FakePreferences>();
    prefs->SetInt("NotFirstTime", 1);
    harness.world().ProvideService<platform::Preferences>(prefs);
    // The launch options must be in place before the scene is loaded, since they choose the level
    // it opens and keep the automatic player off.
    harness.world().ProvideService<Zephrane::Scripts::LevelHandle::BoardLaunchOptions>(
        std::make_shared<Zephrane::Scripts::LevelHandle::BoardLaunchOptions>(
            Zephrane::Scripts::LevelHandle::BoardLaunchOptions{.ai = false, .level = 7}));
    ASSERT_TRUE(harness.LoadScene("game"));
    auto* manager = Zephrane::Scripts::LevelHandle::LevelManager::Instance();
    // The level's opening menu comes first and the tutorial begins only after it has been closed.
    // The pause below lets the menu finish appearing before it is hidden.
    ASSERT_TRUE(harness.RunUntil([] { return PopupManager::Instance()->FindOpen("PlayMenuLevel") != nullptr; }, 5));
    harness.RunFor(1.2f);
    PopupManager::Instance()->FindOpen("PlayMenuLevel")->Hide();
    ASSERT_TRUE(harness.RunUntil([&] { return manager->gameState() == GameState::Tutorial; }, 10));
    auto* hammer = harness.world().Find("Canvas/Boosters/Hammer");
    EXPECT_EQ(hammer->GetComponent<BoostButton>()->Count(), 3) << "the tutorial gives three";
    // A tap at the button's place on the screen, unlike a direct Click, can be caught by the
    // dimming. It succeeds only if the cutout really lets it through.
    ASSERT_TRUE(harness.TapObject("Canvas/Boosters/Hammer"))
        << "the button shows through the dimming and takes the tap";
    EXPECT_TRUE(hammer->GetComponent<BoostButton>()->selected);
    // Waits for the second window and also checks that the state is still Tutorial: arming the
    // hammer completes the first window but must not start play.
    ASSERT_TRUE(harness.RunUntil(
        [&] {
            auto* open = dynamic_cast<TutorialGamePopup*>(PopupManager::Instance()->FindOpen("TutorialGamePopup"));
            return open && open->textGUI->text == "Now tap any piece to smash it." &&
                   manager->gameState() == GameState::Tutorial;
        },
        5));
    auto* field = Zephrane::Scripts::LevelHandle::Field::Instance();
    // The window accepts any piece, so this cell has no special meaning; it only has to be
    // occupied.
    Item* piece = field->GetItem(3, 3);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->sr[0]->sortingLayerName, "Popups");
    harness.TapWorld(piece->transform().position());
    EXPECT_FALSE(hammer->GetComponent<BoostButton>()->selected) << "the hammer took the tapped piece";
    ASSERT_TRUE(harness.RunUntil([&] { return manager->gameState() == GameState::Playing; }, 5));
    // Three given, one spent on the smashed piece: 3 - 1 = 2.
    EXPECT_EQ(prefs->GetInt("Hammer", 0), 2);
    // An item without renderers gives an empty name, which fails the comparison instead of
    // indexing an empty list.
    EXPECT_EQ(piece->sr.empty() ? "" : piece->sr[0]->sortingLayerName, "Blocks");
}

// Level 1 teaches the first tap: the window points the finger at a group of two
// or more, lifts that group above the dimming, and a tap on it is played as the
// first move and starts the level.
TEST(ShippedTutorials, LevelOneTeachesTheFirstTapOnAGroup) {
    engine::Harness harness(engine::WorldOptions{BW_CONTENT_DIR, 4});
    harness.world().ProvideService<platform::Preferences>(std::make_shared<platform::FakePreferences>());
    harness.world().ProvideService<Zephrane::Scripts::LevelHandle::BoardLaunchOptions>(
        std::make_shared<Zephrane::Scripts::LevelHandle::BoardLaunchOptions>(
            Zephrane::Scripts::LevelHandle::BoardLaunchOptions{.ai = false, .level = 1}));
    ASSERT_TRUE(harness.LoadScene("game"));
    auto* manager = Zephrane::Scripts::LevelHandle::LevelManager::Instance();
    ASSERT_TRUE(harness.RunUntil([] { return PopupManager::Instance()->FindOpen("PlayMenuLevel") != nullptr; }, 5));
    harness.RunFor(1.2f);
    PopupManager::Instance()->FindOpen("PlayMenuLevel")->Hide();
    ASSERT_TRUE(harness.RunUntil([&] { return manager->gameState() == GameState::Tutorial; }, 10));
    auto* window = dynamic_cast<TutorialGamePopup*>(PopupManager::Instance()->FindOpen("TutorialGamePopup"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->textGUI->text,
              "Tap two or more touching blocks of one colour: the group bursts and new blocks drop in.");
    // activeInHierarchy also requires every parent to be active, so a finger inside a hidden
    // window does not pass.
    ASSERT_TRUE(window->finger && window->finger->activeInHierarchy()) << "the finger points at the group";

    // The group is found by what is drawn on the Popups layer, not by asking the window, so the
    // test taps what a player would see lifted.
    std::vector<Item*> lifted;
    for (Item* piece : Zephrane::Scripts::LevelHandle::Field::Instance()->GetAllItems())
        if (!piece->sr.empty() && piece->sr[0]->sortingLayerName == "Popups") lifted.push_back(piece);
    ASSERT_GE(lifted.size(), 2u) << "a whole group of two or more is lifted above the dimming";
    // Read before the tap, while no move has been played.
    const int movesBefore = manager->MovesLeft();
    harness.TapWorld(lifted.front()->transform().position());
    ASSERT_TRUE(harness.RunUntil([&] { return manager->gameState() == GameState::Playing; }, 5));
    EXPECT_EQ(PopupManager::Instance()->FindOpen("TutorialGamePopup"), nullptr);
    // The state and the move count need not change in the same frame, so each gets its own wait.
    ASSERT_TRUE(harness.RunUntil([&] { return manager->MovesLeft() == movesBefore - 1; }, 5))
        << "the tap on the group was the level's first move";
}

} // namespace
