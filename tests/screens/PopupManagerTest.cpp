// The popup manager and the popup base: showing, hiding and its callbacks,
// chaining, dimming, the back key and the highlight.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PopupTestScreen.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/RectTransform.h"

namespace {

using namespace popuptest;

float FaderAlpha(PopupManager& popups) { return popups.fader->color.a; }
// Whether the fader object is active is separate from its alpha, so the tests of dimming look at
// both: a cleared fader has alpha 0 and is switched off as well.
bool FaderShown(PopupManager& popups) { return popups.fader->gameObject().activeSelf(); }

TEST(PopupHide, EveryCallbackRunsInOrderOnceTheHideHasEnded) {
    // A template with a hide animation, and a popup placed on the screen without any animation.
    for (bool animated : {true, false}) {
        SCOPED_TRACE(animated ? "hide animation" : "no animation");
        PopupTestScreen screen;
        std::vector<std::string> ran;
        Popup* popup = nullptr;
        if (animated) {
            popup = screen.popups().Show("info", [&] { ran.push_back("first"); });
        } else {
            // This popup is built straight under the manager's object and has no animator, so its
            // hide has to complete without a clip to end it. It is shown through its own Show
            // instead of by a field name.
            auto& plain = screen.Build(R"({"name":"Plain","components":[{"type":"RectTransform"},{"type":"Popup"}]})",
                                       &screen.popups().gameObject());
            popup = plain.GetComponent<Popup>()->Show(false, [&] { ran.push_back("first"); });
        }
        ASSERT_NE(popup, nullptr);
        // Copied now, because the popup is gone by the time the name is needed again.
        const std::string name = popup->gameObject().name;
        screen.Settle();
        popup->OnHide += [&] { ran.push_back("second"); };
        // Detached between two others to show that taking one callback out leaves the order of the
        // rest alone. The one passed to Show comes first, as it was added first.
        engine::Subscription removed = popup->OnHide.Subscribe([&] { ran.push_back("removed"); });
        popup->OnHide += [&] { ran.push_back("third"); };
        removed.Detach();

        popup->Hide();
        // If the second call started another hide, the callbacks could run twice and the list
        // would hold more than three entries.
        popup->Hide(); // a second press changes nothing
        EXPECT_TRUE(ran.empty()) << "nothing runs before the hide has ended";
        screen.Settle();
        EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "third"}));
        EXPECT_EQ(screen.Open(name), nullptr);
        EXPECT_FALSE(screen.popups().IsAnyPopupOpen());
    }
}

TEST(PopupHide, TheHideAnimationEndsTheHideBeforeTheFallbackRemoval) {
    PopupTestScreen screen;
    bool hidden = false;
    Popup* popup = screen.popups().Show("info", [&] { hidden = true; });
    screen.Settle();
    popup->Hide();
    // 0.4 s lies between the two times, so only the end of the clip can have completed the hide by
    // now.
    screen.harness().RunFor(0.4f); // the hide clip lasts 0.3 s; the fallback waits a whole second
    EXPECT_TRUE(hidden);
}

TEST(PopupHide, AnAnimatorThatNeverEndsItsClipStillCompletesTheHide) {
    PopupTestScreen screen;
    bool hidden = false;
    Popup* popup = screen.popups().Show("info", [&] { hidden = true; });
    screen.Settle();
    // Switched off only after the popup has opened normally, so the hide is the one step left
    // without its end event and the fallback has to complete it.
    popup->animator->SetEnabled(false); // the clip's end event will never come
    popup->Hide();
    screen.Settle();
    EXPECT_TRUE(hidden);
    EXPECT_EQ(screen.Open("Info"), nullptr);
}

TEST(PopupManager, IsAnyPopupOpenCountsPopupsUntilTheirHideHasEnded) {
    PopupTestScreen screen;
    PopupManager& popups = screen.popups();
    EXPECT_FALSE(popups.IsAnyPopupOpen()) << "the fader and the highlight are not popups";
    Popup* info = popups.Show("info");
    EXPECT_TRUE(popups.IsAnyPopupOpen());
    screen.Settle();
    info->Hide();
    // A single frame is far shorter than the hide clip, so the popup is still on its way out.
    screen.harness().Frame();
    EXPECT_TRUE(popups.IsAnyPopupOpen()) << "still on screen while it hides";
    screen.Settle();
    EXPECT_FALSE(popups.IsAnyPopupOpen());
}

// The dimming is shared by all popups. When one hides, the fader may clear only if none of the
// others is still up, so after the exit popup has gone both the object and its alpha must be
// unchanged.
TEST(PopupManager, TheDimmingClearsOnlyWhenNoOtherPopupIsLeft) {
    PopupTestScreen screen;
    PopupManager& popups = screen.popups();
    EXPECT_FALSE(FaderShown(popups));
    Popup* info = popups.Show("info");
    Popup* exit = popups.Show("exit");
    screen.Settle();
    EXPECT_TRUE(FaderShown(popups));
    EXPECT_FLOAT_EQ(FaderAlpha(popups), PopupManager::kFadeAlpha);

    exit->Hide();
    screen.Settle();
    EXPECT_TRUE(FaderShown(popups));
    EXPECT_FLOAT_EQ(FaderAlpha(popups), PopupManager::kFadeAlpha) << "the info popup is still up";

    info->Hide();
    screen.Settle();
    EXPECT_FALSE(FaderShown(popups));
    EXPECT_FLOAT_EQ(FaderAlpha(popups), 0.f);
}

// A popup in its hide animation still counts for IsAnyPopupOpen but not for the dimming. If it
// counted there too, each of these two could find the other still present and neither would clear
// the fader.
TEST(PopupManager, TwoPopupsHidingTogetherClearTheDimming) {
    PopupTestScreen screen;
    PopupManager& popups = screen.popups();
    Popup* info = popups.Show("info");
    Popup* exit = popups.Show("exit");
    screen.Settle();
    exit->Hide();
    info->Hide(); // the exit popup is still in its hide animation: it no longer counts
    screen.Settle();
    EXPECT_FALSE(FaderShown(popups));
}

TEST(PopupManager, APopupThatDoesNotDimLeavesTheScreenBright) {
    PopupTestScreen screen;
    screen.popups().Show("mainMenu");
    screen.Settle();
    EXPECT_FALSE(FaderShown(screen.popups()));
}

TEST(PopupManager, ShowReusesTheOpenCopyUnlessANewOneIsAsked) {
    PopupTestScreen screen;
    PopupManager& popups = screen.popups();
    Popup* first = popups.Show("info");
    // The same pointer comes back, so asking twice for an open popup does not stack a second copy.
    EXPECT_EQ(popups.Show("info"), first);
    EXPECT_TRUE(first->IsActive());
    EXPECT_EQ(first->GetObject(), &first->gameObject());
    // The third argument asks for a new copy even though one is open; the empty braces pass no
    // callback.
    Popup* second = Popup::Show(popups, popups.info, true, {});
    EXPECT_NE(second, first);
    EXPECT_EQ(second->gameObject().name, "Info") << "every copy carries the template's name";
    screen.Settle();
    first->Hide();
    // The first copy is still on screen but hiding, so Show must pass it over. Only that is
    // checked, as the second copy is open as well.
    EXPECT_NE(popups.Show("info"), first) << "a popup on its way out is not shown again";
}

TEST(PopupManager, AnUnknownOrAbsentPopupShowsNothing) {
    PopupTestScreen screen;
    // Two ways to get nothing: a field the manager knows but that has no popup on this screen, and
    // a name it does not know at all. Neither may switch the dimming on.
    EXPECT_EQ(screen.popups().Show("leadboard_menu"), nullptr) << "no leaderboard on this screen";
    EXPECT_EQ(screen.popups().Show("no such popup"), nullptr);
    EXPECT_FALSE(screen.popups().IsAnyPopupOpen());
    EXPECT_FALSE(FaderShown(screen.popups()));
}

TEST(PopupChain, ShowByNameOpensTheNextPopupOnceThisOneHasHidden) {
    PopupTestScreen screen;
    Popup* info = screen.popups().Show("info");
    screen.Settle();
    // The explicit std::string picks the overload that takes a name; a bare literal is a pointer,
    // which converts to bool as well.
    info->Show(std::string("exit"));
    screen.harness().Frame();
    EXPECT_EQ(screen.Open("Exit"), nullptr) << "not while the first one is still hiding";
    screen.Settle();
    EXPECT_EQ(screen.Open("Info"), nullptr);
    ASSERT_NE(screen.Open("Exit"), nullptr);
    // Holds the name of the popup object, Exit, and not the field name exit that was passed in.
    EXPECT_EQ(screen.popups().lastPopup, "Exit");
    EXPECT_TRUE(FaderShown(screen.popups())) << "the dimming comes back for the next popup";
    EXPECT_FLOAT_EQ(FaderAlpha(screen.popups()), PopupManager::kFadeAlpha);
}

TEST(PopupChain, AButtonOfThePopupChainsByFieldName) {
    PopupTestScreen screen;
    // The button sits on the popup's own object and calls Show with a field name, so a layout can
    // chain popups without code. The popup that asks hides first, and the coin shop follows once
    // that has ended.
    auto& layout = screen.Build(R"({"name":"Asker","components":[{"type":"RectTransform"},{"type":"Popup"},
        {"type":"Button","onClick":[{"target":".","component":"Popup","method":"Show","argument":"coins_shop"}]}]})",
                                &screen.popups().gameObject());
    layout.GetComponent<Popup>()->Show(false, {});
    screen.harness().Frame();
    layout.GetComponent<engine::Button>()->Click();
    screen.Settle();
    EXPECT_NE(screen.Open("CoinsShop"), nullptr);
}

// --- the back key

struct BackKey {
    const char* name;
    void (*press)(PopupTestScreen&);
};

const BackKey kBackKeys[] = {
    {"Escape", [](PopupTestScreen& s) { s.harness().PressKey(engine::Key::Escape); }},
    {"the debug settings' key",
     [](PopupTestScreen& s) {
         // The configured key is entered as released, and the frame that follows lets the manager
         // read it. The setting has to be in place before that frame.
         s.popups().debugSettings.Back = "B";
         s.world().input().keysReleased.push_back("B");
         s.harness().Frame();
     }},
};

TEST(PopupBackKey, WithNoPopupDuringPlayTheExitPopupOpens) {
    for (const BackKey& key : kBackKeys) {
        SCOPED_TRACE(key.name);
        PopupTestScreen screen(ScreenOptions::Level());
        // The exit popup is offered only in this state; the next test leaves it out and expects
        // nothing to open.
        screen.level().SetGameState(GameState::Playing);
        key.press(screen);
        EXPECT_NE(screen.Open("Exit"), nullptr);
    }
}

TEST(PopupBackKey, OutsidePlayWithNoPopupNothingOpens) {
    PopupTestScreen home;
    home.harness().PressKey(engine::Key::Escape);
    EXPECT_FALSE(home.popups().IsAnyPopupOpen());

    PopupTestScreen level(ScreenOptions::Level()); // still preparing
    level.harness().PressKey(engine::Key::Escape);
    EXPECT_FALSE(level.popups().IsAnyPopupOpen());
}

TEST(PopupBackKey, TheOpenPopupTakesTheBackKeyAsItsBackButton) {
    for (const BackKey& key : kBackKeys) {
        SCOPED_TRACE(key.name);
        PopupTestScreen screen(ScreenOptions::Level());
        // During play the same key would open the exit popup if none were up, so an empty screen
        // afterwards shows that the open popup used the press up.
        screen.level().SetGameState(GameState::Playing);
        screen.popups().Show("info");
        screen.Settle();
        key.press(screen);
        screen.Settle();
        EXPECT_FALSE(screen.popups().IsAnyPopupOpen()) << "its Ok button closed it; no exit popup over it";
    }
}

TEST(PopupBackKey, WithTheOutOfMovesOfferOpenTheLevelIsLost) {
    PopupTestScreen screen(ScreenOptions::Level());
    screen.level().SetGameState(GameState::Prefailed); // the level manager offers the continue
    ASSERT_NE(screen.Open("OutOfMoves"), nullptr);
    screen.Settle();
    // Back counts as declining the offer, so it follows the same order as the cancel button: first
    // the hide, then the lost level, then the popup for the failed level.
    screen.harness().PressKey(engine::Key::Escape);
    EXPECT_EQ(screen.level().gameState(), GameState::Prefailed) << "lost only once the offer has gone";
    screen.Settle();
    EXPECT_EQ(screen.level().gameState(), GameState::GameOver);
    EXPECT_EQ(screen.Open("OutOfMoves"), nullptr);
    EXPECT_NE(screen.Open("LevelFailedStars"), nullptr);
}

TEST(PopupBackKey, ThePopupUnderAClosedOneTakesTheNextPress) {
    PopupTestScreen screen;
    screen.popups().Show("info");
    Popup* exit = screen.popups().Show("exit");
    screen.Settle();
    exit->Hide();
    screen.Settle();
    // The last popup's name still points at the one that has gone, so the back key must find the
    // popup that is really open and not rely on that name.
    ASSERT_EQ(screen.popups().lastPopup, "Exit");
    screen.harness().PressKey(engine::Key::Escape);
    screen.Settle();
    EXPECT_EQ(screen.Open("Info"), nullptr);
}

// --- the tutorial highlight

TEST(PopupManager, TheHighlightShowsWhereAskedAndGoesWithTheNextHide) {
    PopupTestScreen screen;
    PopupManager& popups = screen.popups();
    Popup* info = popups.Show("info");
    // The four numbers are x, y, width and height, and the highlight's world rectangle must match
    // them exactly.
    popups.SetUnMask({100, 200, 300, 120});
    engine::RectTransform* highlight = popups.unmask.get();
    ASSERT_TRUE(highlight->gameObject().activeSelf());
    const engine::Rect placed = highlight->WorldRect();
    EXPECT_FLOAT_EQ(placed.x, 100);
    EXPECT_FLOAT_EQ(placed.y, 200);
    EXPECT_FLOAT_EQ(placed.width, 300);
    EXPECT_FLOAT_EQ(placed.height, 120);
    info->Hide();
    // Checked without running a frame, so the highlight has to go at the start of the hide and not
    // when the popup has left.
    EXPECT_FALSE(highlight->gameObject().activeSelf());
}

} // namespace
