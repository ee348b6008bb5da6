// UI widgets on their own: where rectangles land, what canvas groups allow, rich
// text runs, the value rules of sliders, toggles and input fields, scroll lists
// and layout groups, and a small menu built from content.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/ComponentRegistry.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/RectTransform.h"
#include "engine/ScrollRect.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "engine/ToggleGroup.h"
#include "engine/VerticalLayoutGroup.h"
#include "engine/World.h"

using namespace engine;

namespace {

// Builds small widget trees in code or from content, feeds them pointer events, keys and direct
// calls, and checks rectangles, values and notifications. UiTest offers the helpers for canvases,
// rectangles and pointer input; the parameterised fixtures derive from it and run one test body
// over a table of cases. Expected rectangles are in canvas units with the origin at the lower
// left, y pointing up, on a canvas 720 wide and 1280 high. Queued input, layout and component
// start-up take effect in World::Step, so tests step before they look at such results. The step is
// this sixtieth of a second.
constexpr float kFrame = 1.f / 60;

// What content binds menu buttons to.
class MenuProbe : public Component {
public:
    int opened = 0;
    std::string lastName;
    // Adds instead of assigning, so a button whose operation ran twice would be noticed.
    void Open(int times) { opened += times; }
    void Remember(std::string name) { lastName = std::move(name); }
};

// Content refers to the component and its operations by these strings, so renaming one here breaks
// the bindings in the menu content.
BW_REGISTER_COMPONENT(MenuProbe, "UiMenuProbe") {
    r.Operation("Open", &MenuProbe::Open);
    r.Operation("Remember", &MenuProbe::Remember);
}

class UiTest : public ::testing::Test {
protected:
    GameObject& MakeCanvas(int order = 0) {
        GameObject& o = world.CreateGameObject("Canvas");
        o.AddComponent<RectTransform>();
        o.AddComponent<Canvas>().sortingOrder = order;
        return o;
    }
    // Anchors are fractions of the parent's rectangle and the pivot a fraction of the object's
    // own. The position is the way from the anchor to the pivot, and the size is added to the span
    // between the anchors, so it is the full size only where both anchors coincide.
    RectTransform& MakeRect(const std::string& name, GameObject& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                            Vec2 position, Vec2 size) {
        GameObject& o = world.CreateGameObject(name, &parent);
        auto& rt = o.AddComponent<RectTransform>();
        rt.anchorMin = anchorMin;
        rt.anchorMax = anchorMax;
        rt.pivot = pivot;
        rt.anchoredPosition = position;
        rt.sizeDelta = size;
        return rt;
    }
    // Both anchors sit on the parent's lower left corner and the pivot is in the middle, so centre
    // is measured from that corner and size is the real size.
    RectTransform& Pinned(const std::string& name, GameObject& parent, Vec2 centre, Vec2 size) {
        return MakeRect(name, parent, {0, 0}, {0, 0}, {0.5f, 0.5f}, centre, size);
    }
    // Only queues the event; nothing reacts until the next world.Step.
    void Pointer(PointerPhase phase, Vec2 at) { world.input().QueuePointer({phase, at, 0}); }
    // Presses at the start and then moves in equal parts, with a step after every event so that
    // each arrives in its own frame. With 4 moves from x 300 to 410 the pointer advances 27.5 at a
    // time. The pointer is still down at the end; a test that needs the release queues Up itself.
    void Drag(Vec2 from, Vec2 to, int moves) {
        Pointer(PointerPhase::Down, from);
        world.Step(kFrame);
        for (int i = 1; i <= moves; ++i) {
            Pointer(PointerPhase::Move, from + (to - from) * (static_cast<float>(i) / static_cast<float>(moves)));
            world.Step(kFrame);
        }
    }

    World world{WorldOptions{BW_ENGINE_FIXTURES}};
};

// ---------------------------------------------------------------- rectangles

struct RectCase {
    // Also used as the test's name, so it must be unique and made of letters, digits and
    // underscores only, as GoogleTest demands.
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    // Uniform scales for the panel and for the child itself; each scales about its own object's
    // pivot.
    float parentScale, ownScale;
    Rect expected;
};
// GoogleTest finds this by argument type and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const RectCase& c, std::ostream* os) { *os << c.what; }

class UiRectTest : public UiTest, public ::testing::WithParamInterface<RectCase> {};

// The parent is a 400 x 600 panel in the middle of the canvas: (160, 340) to (560, 940).
TEST_P(UiRectTest, WorldRectPlacesTheObjectInItsParent) {
    const auto& c = GetParam();
    GameObject& canvas = MakeCanvas();
    RectTransform& panel = Pinned("Panel", canvas, {360, 640}, {400, 600});
    panel.anchorMin = panel.anchorMax = {0, 0};
    // The panel's pivot is its middle, so scaling it shrinks it around (360, 640) and leaves that
    // point in place.
    panel.transform().localScale = {c.parentScale, c.parentScale, 1};
    RectTransform& child =
        MakeRect("Child", panel.gameObject(), c.anchorMin, c.anchorMax, c.pivot, c.anchoredPosition, c.sizeDelta);
    child.transform().localScale = {c.ownScale, c.ownScale, 1};
    const Rect r = child.WorldRect();
    EXPECT_FLOAT_EQ(r.x, c.expected.x);
    EXPECT_FLOAT_EQ(r.y, c.expected.y);
    EXPECT_FLOAT_EQ(r.width, c.expected.width);
    EXPECT_FLOAT_EQ(r.height, c.expected.height);
}

// Top left corner: the anchor is (160, 940), the offset leads to (170, 920), and as the pivot is
// the child's own top left, its lower edge is 920 - 50 = 870. With an inset the size is 400 - 20
// by 600 - 40. In the half-scaled parent the offset of 40 counts as 20, so the centre is at x 380,
// and the 100 x 50 child covers 50 x 25 from x 355.
INSTANTIATE_TEST_SUITE_P(
    Anchors, UiRectTest,
    ::testing::Values(
        RectCase{"PinnedToTheCentre", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, 1, 1, {310, 615, 100, 50}},
        RectCase{"PinnedToTheTopLeftCorner", {0, 1}, {0, 1}, {0, 1}, {10, -20}, {100, 50}, 1, 1, {170, 870, 100, 50}},
        RectCase{"PivotAtTheRightEdge", {.5f, .5f}, {.5f, .5f}, {1, .5f}, {0, 0}, {100, 50}, 1, 1, {260, 615, 100, 50}},
        RectCase{"StretchedOverTheParent", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, 1, 1, {160, 340, 400, 600}},
        RectCase{"StretchedWithAnInset", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -40}, 1, 1, {170, 360, 380, 560}},
        RectCase{"StretchedAlongTheBottom", {0, 0}, {1, 0}, {.5f, 0}, {0, 10}, {0, 80}, 1, 1, {160, 350, 400, 80}},
        RectCase{"StretchedOverTheLeftHalf", {0, 0}, {.5f, 1}, {0, .5f}, {0, 0}, {0, 0}, 1, 1, {160, 340, 200, 600}},
        RectCase{"InsideAHalfScaledParent",
                 {.5f, .5f},
                 {.5f, .5f},
                 {.5f, .5f},
                 {40, 0},
                 {100, 50},
                 .5f,
                 1,
                 {355, 627.5f, 50, 25}},
        RectCase{
            "ScaledAboutItsOwnPivot", {.5f, .5f}, {.5f, .5f}, {0, 0}, {0, 0}, {100, 50}, 1, 2, {360, 640, 200, 100}}),
    [](const auto& c) { return std::string(c.param.what); });

TEST_F(UiTest, TransformOffsetMovesUiSoTweensCanSlideIt) {
    GameObject& canvas = MakeCanvas();
    RectTransform& popup = Pinned("Popup", canvas, {360, 640}, {200, 100});
    // Comes on top of the anchored position instead of replacing it: the centre drops from 640 to
    // 340, and half the height of 100 below that gives the lower edge 290.
    popup.transform().localPosition = {0, -300};
    EXPECT_EQ(popup.WorldRect(), (Rect{260, 290, 200, 100}));
}

// ---------------------------------------------------------------- canvas groups

struct GroupCase {
    const char* what;
    // The first two rows of fields describe the groups on the outer and the inner object; the last
    // two are what a child without a group of its own must end up with.
    float outerAlpha;
    bool outerInteractable, outerBlocks;
    float innerAlpha;
    bool innerInteractable, innerBlocks, innerIgnoresParents;
    float alpha;
    bool interaction, blocks;
};
void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.what; }

class UiGroupTest : public UiTest, public ::testing::WithParamInterface<GroupCase> {};

// Alphas multiply up the chain, while the two flags hold only if every group on the way allows
// them. A group that ignores its parents ends the walk, but its own values still count.
TEST_P(UiGroupTest, NestedGroupsCombine) {
    const auto& c = GetParam();
    GameObject& canvas = MakeCanvas();
    RectTransform& outer = Pinned("Outer", canvas, {0, 0}, {10, 10});
    auto& og = outer.gameObject().AddComponent<CanvasGroup>();
    og.alpha = c.outerAlpha;
    og.interactable = c.outerInteractable;
    og.blocksRaycasts = c.outerBlocks;
    RectTransform& inner = Pinned("Inner", outer.gameObject(), {0, 0}, {10, 10});
    auto& ig = inner.gameObject().AddComponent<CanvasGroup>();
    ig.alpha = c.innerAlpha;
    ig.interactable = c.innerInteractable;
    ig.blocksRaycasts = c.innerBlocks;
    ig.ignoreParentGroups = c.innerIgnoresParents;
    // The leaf carries no CanvasGroup, so all it reports comes from the objects above it.
    GameObject& leaf = Pinned("Leaf", inner.gameObject(), {0, 0}, {10, 10}).gameObject();

    EXPECT_FLOAT_EQ(EffectiveAlpha(leaf), c.alpha);
    EXPECT_EQ(CanvasGroup::AllowsInteraction(leaf), c.interaction);
    EXPECT_EQ(CanvasGroup::BlocksRaycasts(leaf), c.blocks);
}

// In the first case 0.5 * 0.5 gives 0.25. In the last the outer 0.5 and both of its refusals are
// skipped, so the inner 0.8 and its permissions stand alone.
INSTANTIATE_TEST_SUITE_P(
    Groups, UiGroupTest,
    ::testing::Values(GroupCase{"AlphasMultiply", .5f, true, true, .5f, true, true, false, .25f, true, true},
                      GroupCase{"OuterNoStopsInner", 1, false, false, 1, true, true, false, 1, false, false},
                      GroupCase{"InnerNoStopsIt", 1, true, true, 1, false, false, false, 1, false, false},
                      GroupCase{"IgnoringParentsCutsTheChain", .5f, false, false, .8f, true, true, true, .8f, true,
                                true}),
    [](const auto& c) { return std::string(c.param.what); });

// ---------------------------------------------------------------- rich text

struct RunsCase {
    const char* what;
    const char* text;
    // When off, the text is taken literally and comes back as a single run, tags included.
    bool richText;
    std::vector<TextRun> runs;
};
void PrintTo(const RunsCase& c, std::ostream* os) { *os << c.what; }

class UiRunsTest : public UiTest, public ::testing::WithParamInterface<RunsCase> {};

constexpr Color kInk = Color::White();
constexpr Color kRed{1, 0, 0, 1};
// The alpha of 128 is the hex 80 that ends the colour in the ColourWithAlpha case.
constexpr Color kHalfGreen = Color::FromBytes(0, 255, 0, 128);

TEST_P(UiRunsTest, TagsSplitTheTextIntoStyledRuns) {
    GameObject& canvas = MakeCanvas();
    auto& label = Pinned("Label", canvas, {0, 0}, {10, 10}).gameObject().AddComponent<Text>();
    // The size each run falls back to outside a size tag, which is why 30 appears throughout the
    // expected runs.
    label.fontSize = 30;
    label.text = GetParam().text;
    label.richText = GetParam().richText;
    EXPECT_EQ(label.Runs(), GetParam().runs);
}

// Recognised tags vanish from the text and start a new run; what cannot be understood stays as
// typed and splits nothing. Closing a tag brings back the style from before it: after "a" in red
// and "b" in red at size 12, "c" is in the ink colour at 30 again. A bold tag that is never closed
// holds to the end, as the 3 in LoneAngleBracket shows.
INSTANTIATE_TEST_SUITE_P(
    Tags, UiRunsTest,
    ::testing::Values(
        RunsCase{"PlainText", "100 sats", true, {{"100 sats", kInk, false, 30}}}, RunsCase{"EmptyText", "", true, {}},
        RunsCase{"Bold",
                 "You won <b>50</b>!",
                 true,
                 {{"You won ", kInk, false, 30}, {"50", kInk, true, 30}, {"!", kInk, false, 30}}},
        RunsCase{"NestedColourAndSize",
                 "<color=#FF0000>a<size=12>b</size></color>c",
                 true,
                 {{"a", kRed, false, 30}, {"b", kRed, false, 12}, {"c", kInk, false, 30}}},
        RunsCase{"ColourWithAlpha", "<color=#00FF0080>ok</color>", true, {{"ok", kHalfGreen, false, 30}}},
        RunsCase{"UnknownTagShowsAsTyped", "<u>x</u>", true, {{"<u>x</u>", kInk, false, 30}}},
        RunsCase{"BadColourShowsAsTyped", "<color=#GG0000>x", true, {{"<color=#GG0000>x", kInk, false, 30}}},
        RunsCase{"UnmatchedCloserShowsAsTyped", "a</b>", true, {{"a</b>", kInk, false, 30}}},
        RunsCase{"LoneAngleBracket", "1 < 2 <b>3", true, {{"1 < 2 ", kInk, false, 30}, {"3", kInk, true, 30}}},
        RunsCase{"RichTextOff", "<b>x</b>", false, {{"<b>x</b>", kInk, false, 30}}}),
    [](const auto& c) { return std::string(c.param.what); });

// ---------------------------------------------------------------- slider

TEST_F(UiTest, SliderClampsRoundsAndReportsOnlyRealChanges) {
    GameObject& canvas = MakeCanvas();
    RectTransform& bar = Pinned("Bar", canvas, {360, 640}, {200, 20});
    // Stretched over the bar with no size of its own, so the slider can show its value by moving
    // the fill's anchors alone.
    RectTransform& fill = MakeRect("Fill", bar.gameObject(), {0, 0}, {1, 1}, {.5f, .5f}, {}, {});
    RectTransform& handle = MakeRect("Handle", bar.gameObject(), {0, 0}, {0, 1}, {.5f, .5f}, {}, {10, 0});
    auto& slider = bar.gameObject().AddComponent<Slider>();
    slider.maxValue = 10;
    slider.wholeNumbers = true;
    slider.fillRect = fill.ref<RectTransform>();
    slider.handleRect = handle.ref<RectTransform>();
    std::vector<float> heard;
    auto listening = slider.onValueChanged.AddListener([&](float v) { heard.push_back(v); });

    // 3.4 rounds to 3 and is reported; 3.2 rounds to 3 as well and stays silent. 12 is clamped to
    // 10, the 10 after it changes nothing, -1 becomes 0 and 7.6 becomes 8. Comparison thus happens
    // after clamping and rounding, not on the raw input.
    for (float v : {3.4f, 3.2f, 12.f, 10.f, -1.f, 7.6f}) slider.SetValue(v);
    EXPECT_EQ(heard, (std::vector<float>{3, 10, 0, 8}));
    EXPECT_FLOAT_EQ(slider.value(), 8);
    EXPECT_EQ(fill.anchorMax, (Vec2{0.8f, 1}));
    // 8 of 10 is 0.8 of the bar's 200 units: a fill 160 wide from the left edge at 260, with the
    // handle centred on its end at 420.
    EXPECT_EQ(fill.WorldRect(), (Rect{260, 630, 160, 20}));
    EXPECT_FLOAT_EQ(handle.WorldRect().Center().x, 420);

    slider.SetValueWithoutNotify(2);
    slider.direction = Slider::Direction::RightToLeft;
    // direction is a plain field, so changing it redraws nothing by itself; this call applies it.
    slider.UpdateVisuals();
    EXPECT_EQ(heard.size(), 4u);
    // The value 2 fills a fifth of the bar. Counted from the right, the fill starts at 1 - 0.2 =
    // 0.8.
    EXPECT_EQ(fill.anchorMin, (Vec2{0.8f, 0})); // filled from the right
}

TEST_F(UiTest, DraggingASliderFollowsThePointerAlongItsArea) {
    GameObject& canvas = MakeCanvas();
    RectTransform& bar = Pinned("Bar", canvas, {360, 640}, {200, 20});
    bar.gameObject().AddComponent<Image>();
    auto& slider = bar.gameObject().AddComponent<Slider>();
    slider.minValue = 0;
    slider.maxValue = 100;
    Drag({300, 640}, {410, 640}, 4);
    // The bar runs from 260 to 460, so x 410 is 150 of 200 units along it, or 75 of 100. The value
    // follows the pointer's position, not the distance it was dragged from 300.
    EXPECT_FLOAT_EQ(slider.value(), 75);
    Drag({410, 640}, {900, 640}, 2); // past the end
    EXPECT_FLOAT_EQ(slider.value(), 100);
}

// ---------------------------------------------------------------- toggles

TEST_F(UiTest, ToggleGroupKeepsExactlyOneOn) {
    GameObject& canvas = MakeCanvas();
    auto& group = canvas.AddComponent<ToggleGroup>();
    std::vector<std::string> heard;
    std::vector<Toggle*> toggles;
    std::vector<Subscription> listening;
    for (const char* name : {"Binance", "Coinbase", "Kraken"}) {
        auto& t = Pinned(name, canvas, {0, 0}, {10, 10}).gameObject().AddComponent<Toggle>();
        // Written directly and before a listener is attached, so this start state reaches nobody
        // and the first entry heard is the group's own choice.
        t.isOn = false;
        t.SetGroup(&group);
        // name is captured by value because the listener outlives the loop variable; heard
        // outlives the toggles' use of it and is shared by reference.
        listening.push_back(t.onValueChanged.AddListener(
            [&heard, name](bool on) { heard.push_back(std::string(name) + (on ? " on" : " off")); }));
        toggles.push_back(&t);
    }
    world.Step(kFrame); // the group starts and switches the first one on
    EXPECT_TRUE(toggles[0]->isOn);
    EXPECT_EQ(heard, (std::vector<std::string>{"Binance on"}));

    heard.clear();
    toggles[2]->SetIsOn(true);
    // The old toggle is switched off before the new one reports itself, so listeners never hear of
    // two being on.
    EXPECT_EQ(heard, (std::vector<std::string>{"Binance off", "Kraken on"}));
    heard.clear();
    toggles[2]->SetIsOn(false); // the last one on stays on
    EXPECT_TRUE(toggles[2]->isOn);
    // The refusal is silent: a listener hears neither an off nor a second on.
    EXPECT_EQ(heard, std::vector<std::string>{});

    // With this set the group accepts having none on, and the same call that was refused above now
    // goes through and is reported.
    group.allowSwitchOff = true;
    toggles[2]->SetIsOn(false);
    EXPECT_FALSE(group.AnyTogglesOn());
    EXPECT_EQ(heard, (std::vector<std::string>{"Kraken off"}));
}

TEST_F(UiTest, ToggleShowsItsMarkOnlyWhileOn) {
    GameObject& canvas = MakeCanvas();
    auto& toggle = Pinned("Sound", canvas, {0, 0}, {10, 10}).gameObject().AddComponent<Toggle>();
    auto& mark = Pinned("Mark", toggle.gameObject(), {0, 0}, {10, 10}).gameObject().AddComponent<Image>();
    // The mark is held as a Graphic, the general type, so a toggle could show a Text just as well
    // as an Image.
    toggle.graphic = mark.ref<Graphic>();
    toggle.SetIsOn(false);
    EXPECT_FALSE(mark.enabled());
    toggle.SetIsOn(true);
    EXPECT_TRUE(mark.enabled());
}

// ---------------------------------------------------------------- input field

struct TypingCase {
    const char* what;
    InputField::ContentType type;
    // Counted in characters, not bytes; 0 stands for no limit.
    int limit;
    const char* before;
    const char* typed;
    const char* after;
};
void PrintTo(const TypingCase& c, std::ostream* os) { *os << c.what; }

class UiTypingTest : public UiTest, public ::testing::WithParamInterface<TypingCase> {};

// The starting text is set past the filter's normal route, without notice, and then the caret goes
// behind it so that the typed part is appended.
TEST_P(UiTypingTest, TypedCharactersAreFilteredAndLimited) {
    const auto& c = GetParam();
    GameObject& canvas = MakeCanvas();
    auto& field = Pinned("Field", canvas, {0, 0}, {100, 30}).gameObject().AddComponent<InputField>();
    field.contentType = c.type;
    field.characterLimit = c.limit;
    field.SetTextWithoutNotify(c.before);
    field.SetCaretPosition(field.characterCount());
    field.InsertText(c.typed);
    EXPECT_EQ(field.text, c.after);
}

using CT = InputField::ContentType;
// In "-1a2.3-" the leading minus passes, the letter, the point and the last minus are dropped, and
// -123 remains. Four euro signs under a limit of 3 leave three, though each takes three bytes in
// UTF-8. "abc" under a limit of 4 has room for one more, giving "abcd". Unwanted characters are
// skipped one by one; they do not reject the rest of the input.
INSTANTIATE_TEST_SUITE_P(
    Filters, UiTypingTest,
    ::testing::Values(TypingCase{"StandardTakesAnything", CT::Standard, 0, "", "Zoë 1€", "Zoë 1€"},
                      TypingCase{"StandardDropsControlCharacters", CT::Standard, 0, "", "a\nb\tc", "abc"},
                      TypingCase{"LimitCountsCharactersNotBytes", CT::Standard, 3, "", "€€€€", "€€€"},
                      TypingCase{"LimitCountsWhatIsThere", CT::Password, 4, "abc", "def", "abcd"},
                      TypingCase{"IntegerDigitsAndALeadingMinus", CT::IntegerNumber, 0, "", "-1a2.3-", "-123"},
                      TypingCase{"IntegerNothingBeforeTheSign", CT::IntegerNumber, 0, "-5", "", "-5"},
                      TypingCase{"DecimalOnePoint", CT::DecimalNumber, 0, "", "1.2.5", "1.25"},
                      TypingCase{"EmailOneAtNoSpaces", CT::Email, 0, "", "me @x@y.com", "me@xy.com"},
                      TypingCase{"EmailNoLettersBeyondAscii", CT::Email, 0, "", "zoë@x.com", "zo@x.com"}),
    [](const auto& c) { return std::string(c.param.what); });

// The caret counts characters while the text is stored as UTF-8, so each edit must turn a caret
// position into the right byte range. Cutting inside a character would leave invalid text.
TEST_F(UiTest, InputFieldEditsWholeCharactersAtTheCaret) {
    GameObject& canvas = MakeCanvas();
    auto& field = Pinned("Field", canvas, {0, 0}, {100, 30}).gameObject().AddComponent<InputField>();
    std::vector<std::string> changes;
    auto listening = field.onValueChanged.AddListener([&](std::string t) { changes.push_back(t); });

    field.InsertText("añ€x");
    // Four characters, although they take 1 + 2 + 3 + 1 = 7 bytes.
    EXPECT_EQ(field.caretPosition(), 4);
    // The caret moves from 4 to 3, between the euro sign and the x, so Backspace takes the euro
    // sign and leaves the caret at 2.
    field.ProcessKey(Key::Left);
    field.ProcessKey(Key::Backspace); // the three bytes of €
    EXPECT_EQ(field.text, "añx");
    EXPECT_EQ(field.caretPosition(), 2);
    field.ProcessKey(Key::Home);
    field.ProcessKey(Key::Delete);
    EXPECT_EQ(field.text, "ñx");
    // Home left the caret at 0 and Delete does not move it, so the new letter goes to the front.
    field.InsertText("é");
    EXPECT_EQ(field.text, "éñx");
    field.ProcessKey(Key::End);
    field.ProcessKey(Key::Backspace);
    field.ProcessKey(Key::Backspace);
    EXPECT_EQ(field.text, "é");
    field.ProcessKey(Key::Right); // already at the end
    field.ProcessKey(Key::Delete);
    // One entry for each edit that changed the text. Moving the caret, and Delete with nothing
    // behind the caret, notify nobody.
    EXPECT_EQ(changes, (std::vector<std::string>{"añ€x", "añx", "ñx", "éñx", "éñ", "é"}));
}

TEST_F(UiTest, PasswordFieldShowsOneStarPerCharacterAndThePlaceholderWhileEmpty) {
    GameObject& canvas = MakeCanvas();
    GameObject& box = Pinned("Password", canvas, {0, 0}, {100, 30}).gameObject();
    auto& shown = Pinned("Text", box, {0, 0}, {100, 30}).gameObject().AddComponent<Text>();
    auto& hint = Pinned("Placeholder", box, {0, 0}, {100, 30}).gameObject().AddComponent<Text>();
    hint.text = "Password";
    auto& field = box.AddComponent<InputField>();
    field.contentType = InputField::ContentType::Password;
    field.textComponent = shown.ref<Text>();
    field.placeholder = hint.ref<Graphic>();
    field.SetText("");
    EXPECT_TRUE(hint.enabled());

    field.InsertText("pä€<b>");
    EXPECT_EQ(field.text, "pä€<b>");
    // Six characters, six stars, although the text takes nine bytes; the stored text itself stays
    // unmasked.
    EXPECT_EQ(field.DisplayText(), "******");
    EXPECT_EQ(shown.text, "******");
    EXPECT_FALSE(hint.enabled());
    // The type is a plain field and does not refresh the label when written; the step that follows
    // does.
    field.contentType = InputField::ContentType::Standard;
    world.Step(kFrame);
    EXPECT_EQ(shown.PlainText(), "pä€<b>"); // typed tags stay text
}

// ---------------------------------------------------------------- scroll list

class UiScrollTest : public UiTest {
protected:
    // A 300 x 400 viewport at (210, 440)..(510, 840) over a 1000-high list pinned at its top.
    void SetUp() override {
        GameObject& canvas = MakeCanvas();
        RectTransform& view = Pinned("List", canvas, {360, 640}, {300, 400});
        view.gameObject().AddComponent<Image>();
        // Anchored to the view's top edge with the pivot at its own top, the list hangs down from
        // 840 to -160. That leaves 600 units to scroll, the length the normalised position is
        // measured against.
        content = &MakeRect("Content", view.gameObject(), {0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 1000});
        scroll = &view.gameObject().AddComponent<ScrollRect>();
        scroll->content = content->ref<RectTransform>();
        scroll->horizontal = false;
        world.Step(kFrame);
    }
    // 840 while the list rests at its top, more once it is pushed up, less when it is pulled below
    // the view's edge.
    float Top() const { return content->WorldRect().yMax(); }

    RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;
};

TEST_F(UiScrollTest, NormalizedPositionReadsAndMovesTheContent) {
    EXPECT_FLOAT_EQ(scroll->normalizedPosition().y, 1); // at the top
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_FLOAT_EQ(content->WorldRect().y, 440); // bottom of the list at the bottom of the view
    scroll->SetVerticalNormalizedPosition(0.25f);
    // At 0.25 a quarter of the 600 units is still hidden below the view, so the list's lower edge
    // is at 440 - 150 = 290.
    EXPECT_FLOAT_EQ(content->WorldRect().y, 440 - 0.25f * 600);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.25f);
}

TEST_F(UiScrollTest, ClampedDragStopsAtTheEnds) {
    scroll->movementType = ScrollRect::MovementType::Clamped;
    scroll->inertia = false;
    Drag({360, 500}, {360, 800}, 6);   // push the list up by 300 in steps of 50
    EXPECT_FLOAT_EQ(Top(), 840 + 250); // the first step only told a drag from a tap
    // This drag would carry the list well beyond its 600 units of travel, so the lower edges meet
    // and it stops there.
    Drag({360, 500}, {360, 1200}, 6);
    EXPECT_FLOAT_EQ(content->WorldRect().y, 440); // the bottom end holds
    // One drag is not quite enough: the first of its six steps is spent on recognising the drag,
    // which leaves about 583 of the 600 units needed. The second drag covers the rest and pushes
    // against the end.
    Drag({360, 800}, {360, 100}, 6);
    Drag({360, 800}, {360, 100}, 6);
    EXPECT_FLOAT_EQ(Top(), 840); // and so does the top
}

TEST_F(UiScrollTest, ElasticDragStretchesPastTheTopAndSpringsBack) {
    Drag({360, 800}, {360, 600}, 4); // pulls the top 190 below the view's top
    const float stretched = 840 - Top();
    EXPECT_GT(stretched, 0);
    EXPECT_LT(stretched, 190); // rubber: less than the pointer moved
    Pointer(PointerPhase::Up, {360, 600});
    // Two seconds for the spring. Position is checked with a tolerance, but the speed must be
    // exactly settled, not just small.
    for (int i = 0; i < 120; ++i) world.Step(kFrame);
    EXPECT_NEAR(Top(), 840, 0.5f);
    EXPECT_FLOAT_EQ(scroll->velocity.y, 0);
}

TEST_F(UiScrollTest, InertiaGlidesOnAfterReleaseAndComesToRest) {
    Drag({360, 500}, {360, 700}, 4);
    Pointer(PointerPhase::Up, {360, 700});
    world.Step(kFrame);
    // Read after the step that handles the release, so the distance compared below is gliding
    // alone and not the drag.
    const float released = Top();
    EXPECT_GT(scroll->velocity.y, 0);
    // Ten seconds, long enough for the glide to die out completely.
    for (int i = 0; i < 600; ++i) world.Step(kFrame);
    EXPECT_GT(Top(), released + 20);
    EXPECT_FLOAT_EQ(scroll->velocity.y, 0);
    // The lower edge may come up to the view's lower edge at 440 but not above it; the hundredth
    // allows for rounding.
    EXPECT_LE(content->WorldRect().y, 440.01f); // still within the list's range
}

// ---------------------------------------------------------------- layout

TEST_F(UiTest, VerticalLayoutStacksRowsAndGrowsToHoldThem) {
    GameObject& canvas = MakeCanvas();
    // Stretched across the canvas and hung 100 below its top edge. The pivot at the top matters:
    // when the layout sets the height, the list grows downwards and its upper edge stays at 1180.
    RectTransform& list = MakeRect("Rows", canvas, {0, 1}, {1, 1}, {.5f, 1}, {0, -100}, {0, 0});
    auto& layout = list.gameObject().AddComponent<VerticalLayoutGroup>();
    // Left, right, top and bottom, as the expected height and positions below show.
    layout.padding = {10, 10, 20, 5};
    layout.spacing = 4;
    layout.childControlWidth = layout.childForceExpandWidth = true;
    layout.fitToChildren = true;
    std::vector<RectTransform*> rows;
    for (int i = 0; i < 4; ++i) rows.push_back(&Pinned("Row" + std::to_string(i), list.gameObject(), {0, 0}, {50, 60}));
    // A hidden row must take neither height nor spacing, so the fourth row moves up into the third
    // place.
    rows[2]->gameObject().SetActive(false);
    world.Step(kFrame);

    // Top padding, three visible rows, the two gaps between them and the bottom padding: 20 + 180
    // + 8 + 5 = 213.
    EXPECT_FLOAT_EQ(list.WorldRect().height, 20 + 3 * 60 + 2 * 4 + 5);
    const float top = 1280 - 100;
    // The width is the canvas's 720 less 10 on each side, not the 50 the row was made with. Rows
    // follow each other every 64 units, 60 of height and 4 of spacing, so the lower edges lie 80,
    // 144 and 208 below the top.
    EXPECT_EQ(rows[0]->WorldRect(), (Rect{10, top - 20 - 60, 700, 60}));
    EXPECT_EQ(rows[1]->WorldRect(), (Rect{10, top - 20 - 124, 700, 60}));
    EXPECT_EQ(rows[3]->WorldRect(), (Rect{10, top - 20 - 188, 700, 60}));
}

TEST_F(UiTest, LayoutAlignsChildrenThatKeepTheirSize) {
    GameObject& canvas = MakeCanvas();
    RectTransform& box = Pinned("Box", canvas, {360, 640}, {300, 300});
    auto& layout = box.gameObject().AddComponent<VerticalLayoutGroup>();
    // Neither child size option is switched on here, so the layout only places the child: centred
    // on (360, 640), a 100 x 50 object starts at (310, 615).
    layout.childAlignment = TextAnchor::MiddleCenter;
    RectTransform& only = Pinned("Only", box.gameObject(), {0, 0}, {100, 50});
    world.Step(kFrame);
    EXPECT_EQ(only.WorldRect(), (Rect{310, 615, 100, 50}));
}

// ---------------------------------------------------------------- content

TEST_F(UiTest, ContentBuildsAMenuWhoseButtonCallsAnOperation) {
    // The probe sits on an object of its own outside the menu, so the menu's bindings have to
    // reach beyond the template they are written in.
    GameObject& probeObject = world.CreateGameObject("Game");
    auto& probe = probeObject.AddComponent<MenuProbe>();
    auto built = world.Instantiate("Ui/Menu");
    ASSERT_TRUE(built.ok()) << built.error();
    GameObject* menu = built.value();

    auto* play = menu->transform().Find("Panel/Play")->gameObject().GetComponent<Button>();
    ASSERT_NE(play, nullptr);
    auto* face = play->GetComponent<Image>();
    EXPECT_EQ(face->type, Image::Type::Sliced);
    EXPECT_EQ(face->sprite, "button");
    auto* label = menu->transform().Find("Panel/Play/Label")->gameObject().GetComponent<Text>();
    EXPECT_EQ(label->alignment, TextAnchor::MiddleCenter);
    // This puts the button's centre at (360, 600), the point the pointer presses below.
    EXPECT_EQ(play->GetComponent<RectTransform>()->WorldRect(), (Rect{260, 560, 200, 80}));

    Pointer(PointerPhase::Down, {360, 600});
    // Press and release are queued for the same step and must still count as one full click.
    Pointer(PointerPhase::Up, {360, 600});
    world.Step(kFrame);
    // The click carries no number and the test passes none, so the 2 has to come from the binding
    // in the content.
    EXPECT_EQ(probe.opened, 2);

    auto* name = menu->transform().Find("Panel/Name")->gameObject().GetComponent<InputField>();
    name->InsertText("Ann");
    // Text can be inserted without focus, but an edit must have begun before it can end:
    // activating and then deactivating is what raises the end-of-edit event.
    name->ActivateInputField();
    name->DeactivateInputField();
    EXPECT_EQ(probe.lastName, "Ann"); // onEndEdit passes the text to the bound operation
}

TEST_F(UiTest, ContentErrorsNameTheWidgetField) {
    auto built = world.Instantiate("Ui/BadImageType");
    ASSERT_FALSE(built.ok());
    // Looked for anywhere in the text, as only the file, the field path and, in the next check, a
    // permitted value matter here, not the exact wording.
    EXPECT_NE(built.error().find("BadImageType.json: components[1].imageType"), std::string::npos) << built.error();
    EXPECT_NE(built.error().find("\"Sliced\""), std::string::npos) << built.error();
}

} // namespace
