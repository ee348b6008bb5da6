// Pointer routing: which UI element or contact area a tap reaches, taps versus
// drags, buttons, hover, and the keyboard going to the focused input field.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "engine/BoxCollider2D.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/CircleCollider2D.h"
#include "engine/ComponentRegistry.h"
#include "engine/EventSystem.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/RectMask2D.h"
#include "engine/RectTransform.h"
#include "engine/ScrollRect.h"
#include "engine/SpriteRenderer.h"
#include "engine/World.h"

using namespace engine;

namespace {

// These tests queue pointer and keyboard events on the world's input, step the world, and compare
// what the handlers heard with an expected list. Probe components append lines to one shared
// journal, so a single comparison covers who was called, with what, in which order, and that
// nobody else was. The fixture builds canvases, boxes, a camera and board pieces at known canvas
// coordinates, and the parameterised suites feed it tables of scenes or gestures. Queued events
// have no effect until the world is stepped, so a scene has to be complete before the step.
constexpr float kFrame = 1.f / 60;
using Lines = std::vector<std::string>;

// Writes "name Call" for every pointer call it hears.
class PointerProbe : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IPointerEnterHandler,
                     public IPointerExitHandler {
public:
    // Borrowed from the fixture, never owned. A probe without a journal stays silent.
    Lines* journal = nullptr;
    // The name is that of the object carrying the probe, so a call passed up from a child is
    // logged under the ancestor that handled it.
    void Note(const char* call) {
        if (journal) journal->push_back(name() + " " + call);
    }
    void OnPointerDown(const PointerEventData&) override { Note("Down"); }
    void OnPointerUp(const PointerEventData&) override { Note("Up"); }
    void OnPointerClick(const PointerEventData&) override { Note("Click"); }
    void OnBeginDrag(const PointerEventData&) override { Note("BeginDrag"); }
    void OnDrag(const PointerEventData&) override { Note("Drag"); }
    void OnEndDrag(const PointerEventData&) override { Note("EndDrag"); }
    void OnPointerEnter(const PointerEventData&) override { Note("Enter"); }
    void OnPointerExit(const PointerEventData&) override { Note("Exit"); }
};

BW_REGISTER_COMPONENT(PointerProbe, "PointerProbe") {}

// A piece on the board: takes the press, as the game's pieces do.
class TapProbe : public Component, public IPointerDownHandler {
public:
    Lines* journal = nullptr;
    void OnPointerDown(const PointerEventData& event) override {
        // The suffix makes an expected "piece Down" also assert that the event was not flagged as
        // over UI, because "piece Down overUi" would not compare equal.
        if (journal) journal->push_back(name() + " Down" + (event.overUi ? " overUi" : ""));
    }
};

BW_REGISTER_COMPONENT(TapProbe, "PointerTapProbe") {}

// The builders are public because the case tables call them from captureless lambdas, which are
// not members of the fixture and reach it only through a reference.
class PointerTest : public ::testing::Test {
public:
    // Canvases made without an order share order 0, which leaves their creation order to decide
    // between them.
    GameObject& MakeCanvas(const std::string& name, int order = 0) {
        GameObject& o = world.CreateGameObject(name);
        o.AddComponent<RectTransform>();
        o.AddComponent<Canvas>().sortingOrder = order;
        return o;
    }
    // A probed image at a canvas rectangle (its parent should be the canvas, or a box at the origin).
    GameObject& MakeBox(const std::string& name, GameObject& parent, Rect at, bool probe = true) {
        GameObject& o = world.CreateGameObject(name, &parent);
        auto& rt = o.AddComponent<RectTransform>();
        // With anchors and pivot all at the parent's lower left corner, the anchored position is
        // that corner of the box and the size delta is its plain size. {50, 50, 100, 100}
        // therefore covers 50 to 150 on both axes.
        rt.anchorMin = rt.anchorMax = {0, 0};
        rt.pivot = {0, 0};
        rt.anchoredPosition = {at.x, at.y};
        rt.sizeDelta = {at.width, at.height};
        o.AddComponent<Image>();
        // Passing false for the probe leaves a graphic that can be hit but has no handler, for
        // tests that add their own component or want the call to go to a parent.
        if (probe) o.AddComponent<PointerProbe>().journal = &journal;
        return o;
    }

protected:
    GameObject& MakeCamera() {
        GameObject& o = world.CreateGameObject("Camera");
        o.tag = "MainCamera";
        o.AddComponent<Camera>(); // 100 canvas units per world unit, centred on (360, 640)
        return o;
    }
    GameObject& MakePiece(const std::string& name, Vec2 worldAt) {
        GameObject& o = world.CreateGameObject(name);
        // World (0, 0) lies at canvas (360, 640), and one world unit is 100 canvas units. The
        // collider keeps its default size, so a piece there reaches 50 canvas units to each side.
        o.transform().localPosition = worldAt;
        o.AddComponent<BoxCollider2D>();
        o.AddComponent<TapProbe>().journal = &journal;
        return o;
    }
    void Queue(PointerPhase phase, Vec2 at) { world.input().QueuePointer({phase, at, 0}); }
    Lines Tap(Vec2 at) {
        // Dropping earlier entries lets one test tap several times and compare each tap on its
        // own.
        journal.clear();
        // Press and release go into the same frame, so they have to be handled in queue order
        // within one step for a click to come out.
        Queue(PointerPhase::Down, at);
        Queue(PointerPhase::Up, at);
        world.Step(kFrame);
        return Without("Enter", "Exit");
    }
    // The journal without hover calls, which many tests do not care about.
    Lines Without(const char* a, const char* b) const {
        Lines out;
        // The leading space in the suffix limits the match to the call word at the end of a line.
        // The journal itself is left untouched, so a test can still read the hover calls.
        for (const auto& line : journal)
            if (!line.ends_with(std::string(" ") + a) && !line.ends_with(std::string(" ") + b)) out.push_back(line);
        return out;
    }
    EventSystem& events() { return world.System<EventSystem>(); }

    Lines journal; // before the world, which outlives nothing that writes here
    // The fixture path is joined to "/Ui" by the compiler, so BW_ENGINE_FIXTURES has to be a
    // string literal.
    World world{WorldOptions{BW_ENGINE_FIXTURES "/Ui"}};
};

// ---------------------------------------------------------------- the topmost UI

struct TopmostCase {
    // Also used as the test's name suffix, so it must be unique within its suite and hold only
    // letters, digits or underscores.
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything and get the
    // fixture as an argument instead.
    void (*build)(PointerTest& self);
    const char* expected; // the object that hears the press at (100, 100), or "" for none
};
// GoogleTest finds this by argument-dependent lookup and prints the case name in a failure instead
// of the raw bytes of the struct.
void PrintTo(const TopmostCase& c, std::ostream* os) { *os << c.what; }

class PointerTopmostTest : public PointerTest, public ::testing::WithParamInterface<TopmostCase> {};

TEST_P(PointerTopmostTest, ThePressGoesToTheTopmostHitGraphic) {
    GetParam().build(*this);
    const Lines heard = Tap({100, 100});
    const std::string expected = GetParam().expected;
    // Comparing the whole list also fails when a second object hears the tap, not just when the
    // expected one misses it.
    if (expected.empty()) EXPECT_EQ(heard, Lines{});
    else EXPECT_EQ(heard, (Lines{expected + " Down", expected + " Up", expected + " Click"}));
}

// Spans 50 to 150 on both axes, with the tapped point (100, 100) at its centre.
constexpr Rect kAround{50, 50, 100, 100};
// Spans 300 to 400 on both axes, so the tap at (100, 100) misses it.
constexpr Rect kAway{300, 300, 100, 100};

INSTANTIATE_TEST_SUITE_P(
    Cases, PointerTopmostTest,
    ::testing::Values(
        TopmostCase{"HigherSortingOrderWins",
                    [](PointerTest& self) {
                        // The popup canvas is created first on purpose. Creation order alone would
                        // favour the HUD, so only the sorting order of 10 against 0 can make the
                        // popup win.
                        self.MakeBox("popup", self.MakeCanvas("Popups", 10), kAround);
                        self.MakeBox("hud", self.MakeCanvas("Hud", 0), kAround);
                    },
                    "popup"},
        TopmostCase{"EqualOrderLaterCanvasWins",
                    [](PointerTest& self) {
                        // Both canvases have order 0 and their boxes cover the same area, so only
                        // creation order tells them apart.
                        self.MakeBox("first", self.MakeCanvas("A"), kAround);
                        self.MakeBox("second", self.MakeCanvas("B"), kAround);
                    },
                    "second"},
        TopmostCase{"LaterSiblingWins",
                    [](PointerTest& self) {
                        GameObject& c = self.MakeCanvas("C");
                        self.MakeBox("back", c, kAround);
                        self.MakeBox("front", c, kAround);
                    },
                    "front"},
        TopmostCase{"SiblingOrderChangedAtRunTime",
                    [](PointerTest& self) {
                        GameObject& c = self.MakeCanvas("C");
                        GameObject& raised = self.MakeBox("raised", c, kAround);
                        self.MakeBox("other", c, kAround);
                        // The order was raised, other; this makes it other, raised. The hit test
                        // has to follow the current sibling order rather than the order of
                        // creation.
                        raised.transform().SetAsLastSibling();
                    },
                    "raised"},
        TopmostCase{"ChildOverParent",
                    [](PointerTest& self) {
                        GameObject& c = self.MakeCanvas("C");
                        // The panel fills the 720 by 1280 canvas, so both it and the child lie
                        // under the tap and the deeper one must win.
                        GameObject& panel = self.MakeBox("panel", c, {0, 0, 720, 1280});
                        GameObject& front = self.MakeBox("child", panel, kAround);
                        // This deepest box misses the tap, and that miss must not rule out its
                        // parent, the child box.
                        self.MakeBox("grandchildElsewhere", front, kAway);
                    },
                    "child"},
        TopmostCase{"NonTargetGraphicIsPassedOver",
                    [](PointerTest& self) {
                        GameObject& c = self.MakeCanvas("C");
                        self.MakeBox("back", c, kAround);
                        // The glow is in front and carries a probe, so it would show up as "glow
                        // Down" if it were still a target.
                        self.MakeBox("glow", c, kAround).GetComponent<Image>()->raycastTarget = false;
                    },
                    "back"},
        TopmostCase{"DisabledGraphicAndInactiveObjectArePassedOver",
                    [](PointerTest& self) {
                        GameObject& c = self.MakeCanvas("C");
                        self.MakeBox("back", c, kAround);
                        // Two ways of being out of play, both placed in front of "back": this one
                        // has only its graphic disabled, while the next one's whole object is
                        // inactive.
                        self.MakeBox("off", c, kAround).GetComponent<Image>()->SetEnabled(false);
                        self.MakeBox("hidden", c, kAround).SetActive(false);
                    },
                    "back"},
        TopmostCase{"GroupLettingThePointerThrough",
                    [](PointerTest& self) {
                        GameObject& c = self.MakeCanvas("C");
                        self.MakeBox("back", c, kAround);
                        GameObject& fading = self.MakeBox("fading", c, {0, 0, 720, 1280});
                        self.MakeBox("fadingChild", fading, kAround);
                        // The group sits on the parent, yet the child over the same point must let
                        // the tap through as well. If the setting reached only the group's own
                        // graphic, "fadingChild" would take the press.
                        fading.AddComponent<CanvasGroup>().blocksRaycasts = false;
                    },
                    "back"},
        TopmostCase{"GroupThatBlocksEvenWhenNotInteractable",
                    [](PointerTest& self) {
                        GameObject& c = self.MakeCanvas("C");
                        self.MakeBox("back", c, kAround);
                        GameObject& cover = self.MakeBox("cover", c, kAround);
                        // Not being interactable is different from not blocking: the cover still
                        // stops the tap from reaching "back", and its probe still hears all three
                        // calls.
                        cover.AddComponent<CanvasGroup>().interactable = false;
                    },
                    "cover"},
        TopmostCase{"MaskClipsWhatLiesOutsideIt",
                    [](PointerTest& self) {
                        GameObject& c = self.MakeCanvas("C");
                        self.MakeBox("back", c, kAround);
                        // The view covers x from 200 to 500, so neither it nor anything it clips
                        // can be hit at x = 100.
                        GameObject& view = self.MakeBox("view", c, {200, 0, 300, 300});
                        view.AddComponent<RectMask2D>();
                        // Offset by -200 inside the view, this box covers canvas x from 0 to 400.
                        // Without the mask it would contain (100, 100) and take the tap from
                        // "back".
                        self.MakeBox("scrolledOut", view, {-200, 0, 400, 400}); // reaches (0, 0), outside the view
                    },
                    "back"},
        TopmostCase{"NothingUnderThePointer",
                    [](PointerTest& self) { self.MakeBox("far", self.MakeCanvas("C"), kAway); }, ""}),
    [](const auto& c) { return std::string(c.param.what); });

TEST_F(PointerTest, TheNearestHandlerUpTheHierarchyTakesTheCall) {
    GameObject& c = MakeCanvas("C");
    GameObject& row = MakeBox("row", c, {0, 0, 720, 200});
    // The icon covers the tapped point in front of the row, so it is the graphic that is hit, and
    // the search for a handler then climbs from it to the row.
    MakeBox("icon", row, {50, 50, 100, 100}, false); // no handler of its own
    EXPECT_EQ(Tap({100, 100}), (Lines{"row Down", "row Up", "row Click"}));
}

// ---------------------------------------------------------------- UI and the world

TEST_F(PointerTest, UiCoversContactAreasAndTheGameCanAskWhetherThePointerIsOverUi) {
    MakeCamera();
    MakePiece("piece", {0, 0}); // covers canvas (310, 590) to (410, 690)
    GameObject& c = MakeCanvas("Hud");
    // The bar covers (300, 580) to (420, 620) and so overlaps only the lower strip of the piece.
    // The point (360, 600) is on both, while (360, 670) is on the piece alone.
    GameObject& bar = MakeBox("bar", c, {300, 580, 120, 40});

    EXPECT_EQ(Tap({360, 600}), (Lines{"bar Down", "bar Up", "bar Click"}));
    // The question is asked after the tap's step is over, and the answer still describes where
    // that tap was.
    EXPECT_TRUE(events().IsPointerOverGameObject());
    // A single line, because TapProbe handles only the press.
    EXPECT_EQ(Tap({360, 670}), Lines{"piece Down"});
    EXPECT_FALSE(events().IsPointerOverGameObject());

    // Once the bar lets the pointer through, the same point as in the first tap reaches the piece,
    // and the event is no longer flagged as over UI.
    bar.AddComponent<CanvasGroup>().blocksRaycasts = false;
    EXPECT_EQ(Tap({360, 600}), Lines{"piece Down"});
}

TEST_F(PointerTest, ATapOnAPartOfAPieceReachesTheHandlerOnThePiece) {
    MakeCamera();
    GameObject& piece = world.CreateGameObject("piece");
    piece.AddComponent<TapProbe>().journal = &journal;
    GameObject& part = world.CreateGameObject("part", &piece);
    // World (1, 0) is canvas (460, 640), and a radius of 0.3 is 30 canvas units, so the contact
    // area spans x from 430 to 490.
    part.transform().localPosition = {1, 0};
    part.AddComponent<CircleCollider2D>().radius = 0.3f;
    EXPECT_EQ(Tap({460, 640}), Lines{"piece Down"});
    // This is the piece's own position, but the piece has no collider; only the part's area can
    // lead a tap to it.
    EXPECT_EQ(Tap({360, 640}), Lines{});
}

// Describes two pieces at the same spot that differ in sorting layer, order, depth or having a
// renderer at all.
struct WorldTopCase {
    const char* what;
    const char* firstLayer; // nullptr: no sprite renderer
    int firstOrder;
    float firstZ;
    const char* secondLayer;
    int secondOrder;
    float secondZ;
    const char* expected;
};
void PrintTo(const WorldTopCase& c, std::ostream* os) { *os << c.what; }

class PointerWorldTopTest : public PointerTest, public ::testing::WithParamInterface<WorldTopCase> {};

TEST_P(PointerWorldTopTest, TheTopmostContactAreaTakesTheTap) {
    const auto& c = GetParam();
    MakeCamera();
    // Both pieces sit at world (0, 0), so the tap at (360, 640) is inside both contact areas and
    // the ranking alone decides.
    auto make = [&](const char* name, const char* layer, int order, float z) {
        GameObject& o = MakePiece(name, {0, 0});
        o.transform().localPosition.z = z;
        // Without a layer name the piece gets no renderer, and its order value goes unused.
        if (layer) {
            auto& sprite = o.AddComponent<SpriteRenderer>();
            sprite.sortingLayerName = layer;
            sprite.sortingOrder = order;
        }
    };
    // The creation order is part of the test: when everything else ties, the piece made second is
    // expected to win.
    make("first", c.firstLayer, c.firstOrder, c.firstZ);
    make("second", c.secondLayer, c.secondOrder, c.secondZ);
    EXPECT_EQ(Tap({360, 640}), Lines{std::string(c.expected) + " Down"});
}

// The ranking goes by layer, then order, then z, then creation. Where a rank should decide, the
// winner is mostly the piece made first, so that winning by creation order cannot hide a failure.
// "Nowhere" with order 9 loses to "Board" with order 0, which shows that the unknown name falls
// back to a lower layer instead of being compared by order.
INSTANTIATE_TEST_SUITE_P(
    Ranks, PointerWorldTopTest,
    ::testing::Values(WorldTopCase{"HigherLayerBeatsHigherOrder", "Effects", 0, 0, "Item", 50, 0, "first"},
                      WorldTopCase{"HigherOrderOnOneLayer", "Item", 7, 0, "Item", 3, 0, "first"},
                      WorldTopCase{"RendererBeatsNoneAboveDefault", "Board", 0, 0, nullptr, 0, 0, "first"},
                      WorldTopCase{"HigherZOnATie", "Item", 1, 2, "Item", 1, 1, "first"},
                      WorldTopCase{"LaterAreaOnAFullTie", "Item", 1, 0, "Item", 1, 0, "second"},
                      WorldTopCase{"UnknownLayerCountsAsDefault", "Nowhere", 9, 0, "Board", 0, 0, "second"}),
    [](const auto& c) { return std::string(c.param.what); });

// ---------------------------------------------------------------- taps and drags

struct GestureCase {
    const char* what;
    std::vector<Vec2> moves; // after the press at (100, 100)
    // May differ from the last move, because a release carries its own position.
    Vec2 release;
    Lines heard;
};
void PrintTo(const GestureCase& c, std::ostream* os) { *os << c.what; }

class PointerGestureTest : public PointerTest, public ::testing::WithParamInterface<GestureCase> {};

TEST_P(PointerGestureTest, APressIsAClickUnlessItBecameADragOrEndedElsewhere) {
    GameObject& c = MakeCanvas("C");
    // The card covers x from 0 to 200 and the other box 400 to 600, both with y up to 200. Between
    // and above them there is nothing to hit.
    MakeBox("card", c, {0, 0, 200, 200});
    MakeBox("other", c, {400, 0, 200, 200});
    journal.clear();
    Queue(PointerPhase::Down, {100, 100});
    // All moves go into one frame, yet each has to be handled separately, because the expected
    // lists count one Drag per move once the drag is on.
    for (Vec2 m : GetParam().moves) Queue(PointerPhase::Move, m);
    Queue(PointerPhase::Up, GetParam().release);
    world.Step(kFrame);
    EXPECT_EQ(Without("Enter", "Exit"), GetParam().heard);
}

// A move to (104, 103) is 5 units from the press and stays a tap. In the drag case, 105 is 5 units
// away and gives nothing, 115 is 15 away and gives BeginDrag and Drag, and 130 gives the second
// Drag. Returning to the starting point does not turn a drag back into a click. The release goes
// to the card that took the press, even over another object, and Up comes before EndDrag.
INSTANTIATE_TEST_SUITE_P(
    Gestures, PointerGestureTest,
    ::testing::Values(GestureCase{"Tap", {}, {100, 100}, {"card Down", "card Up", "card Click"}},
                      GestureCase{"WobbleWithinTheThreshold",
                                  {{104, 103}, {97, 98}},
                                  {103, 100},
                                  {"card Down", "card Up", "card Click"}},
                      GestureCase{"DragPastTheThreshold",
                                  {{105, 100}, {115, 100}, {130, 100}},
                                  {130, 100},
                                  {"card Down", "card BeginDrag", "card Drag", "card Drag", "card Up", "card EndDrag"}},
                      GestureCase{"DraggedOutAndBack",
                                  {{100, 150}, {100, 100}},
                                  {100, 100},
                                  {"card Down", "card BeginDrag", "card Drag", "card Drag", "card Up", "card EndDrag"}},
                      GestureCase{"ReleasedOnAnotherObject", {}, {500, 100}, {"card Down", "card Up"}},
                      GestureCase{"ReleasedOverNothing", {}, {300, 600}, {"card Down", "card Up"}}),
    [](const auto& c) { return std::string(c.param.what); });

TEST_F(PointerTest, HoverEntersAndExitsOnlyWhatChanged) {
    GameObject& c = MakeCanvas("C");
    GameObject& panel = MakeBox("panel", c, {0, 0, 400, 400});
    MakeBox("button", panel, {100, 100, 100, 100});
    // Returns the unfiltered journal of one move only, since hover calls are the subject here.
    auto move = [&](Vec2 at) {
        journal.clear();
        Queue(PointerPhase::Move, at);
        world.Step(kFrame);
        return journal;
    };
    EXPECT_EQ(move({50, 50}), Lines{"panel Enter"});
    // The panel is the button's parent, so it stays entered while the pointer is on the button,
    // and no "panel Exit" may appear.
    EXPECT_EQ(move({150, 150}), Lines{"button Enter"});
    // Moving within the same button changes nothing in the chain of hovered objects, so nobody is
    // called.
    EXPECT_EQ(move({160, 160}), Lines{});
    EXPECT_EQ(move({50, 50}), Lines{"button Exit"});
    EXPECT_EQ(move({150, 150}), Lines{"button Enter"});
    // Leaving both at once exits the inner object before the outer one.
    EXPECT_EQ(move({600, 600}), (Lines{"button Exit", "panel Exit"}));
}

// ---------------------------------------------------------------- buttons

struct ButtonCase {
    const char* what;
    // Runs after the button and its listener are in place, so a case can switch off either the
    // button or a group on the canvas above it.
    void (*prepare)(Button& button, GameObject& canvas);
    Vec2 release;
    int clicks;
};
void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.what; }

class PointerButtonTest : public PointerTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(PointerButtonTest, OnClickFiresOncePerRealClick) {
    GameObject& c = MakeCanvas("C");
    GameObject& o = MakeBox("ok", c, {0, 0, 200, 100}, false);
    auto& button = o.AddComponent<Button>();
    int clicks = 0;
    // The listener writes to a local by reference, and its handle is kept in a named variable
    // until the count has been compared.
    auto listening = button.onClick.AddListener([&] { ++clicks; });
    GetParam().prepare(button, c);
    Queue(PointerPhase::Down, {100, 50});
    Queue(PointerPhase::Up, GetParam().release);
    world.Step(kFrame);
    EXPECT_EQ(clicks, GetParam().clicks);
}

// The press is at (100, 50) in each case, inside the 200 by 100 button, so only the release point
// or the prepared state can suppress the click. In the group case the flag sits on the canvas and
// must reach the button below it.
INSTANTIATE_TEST_SUITE_P(
    Buttons, PointerButtonTest,
    ::testing::Values(
        ButtonCase{"Clicked", [](Button&, GameObject&) {}, {100, 50}, 1},
        ButtonCase{"ReleasedElsewhere", [](Button&, GameObject&) {}, {500, 500}, 0},
        ButtonCase{"NotInteractable", [](Button& b, GameObject&) { b.interactable = false; }, {100, 50}, 0},
        ButtonCase{"GroupNotInteractable",
                   [](Button&, GameObject& canvas) { canvas.AddComponent<CanvasGroup>().interactable = false; },
                   {100, 50},
                   0},
        ButtonCase{"ButtonDisabled", [](Button& b, GameObject&) { b.SetEnabled(false); }, {100, 50}, 0}),
    [](const auto& c) { return std::string(c.param.what); });

TEST_F(PointerTest, ButtonTintsItsGraphicByState) {
    GameObject& c = MakeCanvas("C");
    GameObject& o = MakeBox("ok", c, {0, 0, 200, 100}, false);
    auto* face = o.GetComponent<Image>();
    // The graphic's own colour is the base that the state colours are multiplied with.
    face->color = {1, 0.5f, 0, 1};
    auto& button = o.AddComponent<Button>();
    button.pressedColor = {0.5f, 0.5f, 0.5f, 1};
    button.disabledColor = {1, 1, 1, 0.5f};
    Queue(PointerPhase::Down, {100, 50});
    world.Step(kFrame);
    // Base times pressed colour, channel by channel: 1 × 0.5, 0.5 × 0.5 = 0.25, 0 × 0.5, and alpha
    // 1 × 1. These values are exact in binary, so plain equality works.
    EXPECT_EQ(face->color, (Color{0.5f, 0.25f, 0, 1}));
    Queue(PointerPhase::Up, {100, 50});
    world.Step(kFrame);
    // The release happened over the button, so the pointer still hovers and the highlighted colour
    // applies, not the normal one.
    EXPECT_EQ(face->color, (button.highlightedColor * Color{1, 0.5f, 0, 1}));
    button.interactable = false;
    world.Step(kFrame);
    // The tint starts again from the base colour. Multiplying onto the tinted colour of the
    // previous state would have let errors pile up from state to state.
    EXPECT_EQ(face->color, (Color{1, 0.5f, 0, 0.5f}));
    face->color = Color::White(); // the game recolours the face
    button.interactable = true;
    Queue(PointerPhase::Move, {600, 600});
    world.Step(kFrame);
    // A colour written by the game becomes the new base. Neither the old orange nor the half alpha
    // of the disabled state may come back when the button returns to normal.
    EXPECT_EQ(face->color, Color::White());
}

TEST_F(PointerTest, DraggingARowButtonScrollsTheListInsteadOfClicking) {
    GameObject& c = MakeCanvas("C");
    GameObject& view = MakeBox("view", c, {0, 0, 400, 400}, false);
    auto& content = world.CreateGameObject("content", &view).AddComponent<RectTransform>();
    // Stretched across the view's width and hung from its top edge, the content has its top at y =
    // 400 and, being 1000 high, reaches down to -600.
    content.anchorMin = {0, 1};
    content.anchorMax = {1, 1};
    content.pivot = {0.5f, 1};
    content.sizeDelta = {0, 1000};
    auto& scroll = view.AddComponent<ScrollRect>();
    scroll.content = content.ref<RectTransform>();
    // Without inertia the content stops with the pointer, so its position after the release can be
    // compared with a fixed number.
    scroll.inertia = false;
    // The row is as large as the content, so the pointer is on the button during the whole gesture
    // and the click is lost only because of the drag.
    GameObject& row = MakeBox("row", content.gameObject(), {0, 0, 400, 1000}, false);
    row.GetComponent<RectTransform>()->anchorMin = row.GetComponent<RectTransform>()->anchorMax = {0, 0};
    int clicks = 0;
    auto listening = row.AddComponent<Button>().onClick.AddListener([&] { ++clicks; });

    Queue(PointerPhase::Down, {200, 200});
    for (float y : {210.f, 250.f, 300.f}) Queue(PointerPhase::Move, {200, y});
    Queue(PointerPhase::Up, {200, 300});
    world.Step(kFrame);
    EXPECT_EQ(clicks, 0);
    // The content follows the pointer from 210, where the drag began, and not from the press at
    // 200: 300 - 210 = 90 above its starting edge of 400.
    EXPECT_NEAR(content.WorldRect().yMax(), 400 + 90, 0.01f);
    // The scrolled row now spans y from -510 to 490 and still lies under (200, 200). A plain tap
    // must click again, so the drag has left no lasting block.
    Queue(PointerPhase::Down, {200, 200});
    Queue(PointerPhase::Up, {200, 200});
    world.Step(kFrame);
    EXPECT_EQ(clicks, 1);
}

// ---------------------------------------------------------------- keyboard

TEST_F(PointerTest, KeyboardGoesToTheFocusedFieldAndAPressElsewhereEndsEditing) {
    GameObject& c = MakeCanvas("C");
    GameObject& o = MakeBox("email", c, {0, 0, 300, 60}, false);
    auto& field = o.AddComponent<InputField>();
    // Gives the press outside the field a graphic to land on that has no handler of its own.
    MakeBox("background", c, {0, 100, 720, 1000}, false);
    Lines ended;
    auto listening = field.onEndEdit.AddListener([&](std::string text) { ended.push_back(text); });

    world.input().QueueText("ignored"); // nothing is focused yet
    world.Step(kFrame);
    EXPECT_EQ(field.text, "");

    Tap({100, 30});
    EXPECT_TRUE(field.isFocused());
    world.input().QueueText("ann");
    world.input().QueueText("@x.com");
    // Text and keys share one order: "ann" and "@x.com" are joined first, then Backspace removes
    // the final "m".
    world.input().QueueKey(Key::Backspace);
    world.Step(kFrame);
    EXPECT_EQ(field.text, "ann@x.co");
    Tap({100, 40}); // a click inside keeps the focus
    EXPECT_TRUE(field.isFocused());
    // Focusing, typing and clicking inside again must not report an end of editing.
    EXPECT_EQ(ended, Lines{});

    Tap({100, 500});
    EXPECT_FALSE(field.isFocused());
    // The press elsewhere reports the final text once; the text queued afterwards finds no focused
    // field and is dropped.
    EXPECT_EQ(ended, Lines{"ann@x.co"});
    world.input().QueueText("zzz");
    world.Step(kFrame);
    EXPECT_EQ(field.text, "ann@x.co");

    Tap({100, 30});
    world.input().QueueKey(Key::Enter);
    world.Step(kFrame);
    EXPECT_FALSE(field.isFocused());
    // Enter ends the edit too, and the listener hears it although the text did not change during
    // this second focus.
    EXPECT_EQ(ended, (Lines{"ann@x.co", "ann@x.co"}));
}

TEST_F(PointerTest, EscapeIsLeftForTheGameAsABackRequest) {
    GameObject& c = MakeCanvas("C");
    auto& field = MakeBox("name", c, {0, 0, 300, 60}, false).AddComponent<InputField>();
    field.ActivateInputField();
    world.input().QueueKey(Key::Escape);
    // The frame is split into Update and EndFrame because the request lasts only until the frame
    // ends; a test that looked after the end would find it already cleared.
    world.Update(kFrame);
    EXPECT_TRUE(world.input().backRequested);
    // Escape neither ends the edit nor takes the focus away, so the game decides what going back
    // means.
    EXPECT_TRUE(field.isFocused());
    world.EndFrame();
    EXPECT_FALSE(world.input().backRequested);
}

TEST_F(PointerTest, AFieldSwitchedOffLosesTheFocusWithoutEndingAnEdit) {
    GameObject& c = MakeCanvas("C");
    GameObject& popup = MakeBox("popup", c, {0, 0, 300, 60}, false);
    auto& field = popup.AddComponent<InputField>();
    int ended = 0;
    auto listening = field.onEndEdit.AddListener([&](std::string) { ++ended; });
    field.ActivateInputField();
    popup.SetActive(false);
    // Checked before any step, since the focus must be gone as soon as the object is inactive.
    EXPECT_EQ(events().focusedInputField(), nullptr);
    world.input().QueueText("x");
    world.Step(kFrame);
    EXPECT_EQ(field.text, "");
    // Unlike a press elsewhere or Enter, being switched off does not count as finishing the edit,
    // so listeners hear nothing.
    EXPECT_EQ(ended, 0);
}

} // namespace
