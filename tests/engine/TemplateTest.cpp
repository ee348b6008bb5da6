// Building objects from content: fields, references, nested templates, and
// errors that say which file and which field is wrong.
#include <gtest/gtest.h>

#include "engine/BindableEvent.h"
#include "engine/ComponentRegistry.h"
#include "engine/World.h"

using namespace engine;

namespace {

// Builds game objects from JSON content in a fresh World for every test and checks the resulting
// components, references, calls and error texts. Spinner and Clicker are registered under the type
// names that content uses, so a template can create them, fill their registered fields and bind
// Clicker events to Spinner operations. Instantiate, InstantiateJson and Clone return a result
// that must be tested before its value is read, since a failed one carries an error text instead.
// This counter is shared by all Spinner objects in the process, so SetUp puts it back to zero.
int g_awakeWithFieldsSet = 0;

class Spinner : public Component {
public:
    float speed = 0;
    int steps = 0;
    Color colour;
    std::string label;
    Ref<GameObject> partner;
    Ref<Spinner> self;
    Ref<Spinner> tipOwner;
    int spins = 0;
    std::string lastWord;

    // Counts only when the partner reference is already resolved and steps already holds its
    // content value, so a build that woke components too early would leave the counter at 0.
    void Awake() override {
        // Every field, references included, is set before anything wakes up.
        if (partner && steps > 0) ++g_awakeWithFieldsSet;
    }
    void Spin() { ++spins; }
    void SpinBy(int n) { spins += n; }
    void Say(std::string word) { lastWord = std::move(word); }
};

// The string is the name content writes as "type" and the one errors print. Members without a
// Field line here, such as spins and lastWord, cannot be set from content.
BW_REGISTER_COMPONENT(Spinner, "TemplateSpinner") {
    r.Field("speed", &Spinner::speed);
    r.Field("steps", &Spinner::steps);
    r.Field("colour", &Spinner::colour);
    r.Field("label", &Spinner::label);
    r.Field("partner", &Spinner::partner);
    r.Field("tipOwner", &Spinner::tipOwner);
    // Operations serve two callers: content binds events to them, and SendMessage reaches them by
    // name too, as NamedMessagesReachTheObjectByName does with Spin.
    r.Operation("Spin", &Spinner::Spin);
    r.Operation("SpinBy", &Spinner::SpinBy);
    r.Message("Say", &Spinner::Say);
}

class Clicker : public Component {
public:
    BindableEvent<> onClick;
    BindableEvent<int> onValue;
};

BW_REGISTER_COMPONENT(Clicker, "TemplateClicker") {
    r.Field("onClick", &Clicker::onClick);
    r.Field("onValue", &Clicker::onValue);
}

class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override { g_awakeWithFieldsSet = 0; }
    World world{WorldOptions{BW_ENGINE_FIXTURES}};
};

TEST_F(TemplateTest, BuildsFieldsChildrenAndReferences) {
    auto built = world.Instantiate("Prefabs/Spinner");
    ASSERT_TRUE(built) << built.error();
    GameObject& root = *built.value();
    auto* s = root.GetComponent<Spinner>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(root.tag, "Toy");
    EXPECT_EQ(root.transform().localPosition, Vec3(1, 2, 0));
    EXPECT_FLOAT_EQ(s->speed, 2.5f);
    EXPECT_EQ(s->steps, 3);
    EXPECT_EQ(s->colour, Color::FromBytes(255, 128, 0));
    EXPECT_EQ(s->label, "spin");
    ASSERT_TRUE(s->partner);
    EXPECT_EQ(s->partner->name, "Tip");
    EXPECT_FALSE(s->partner->activeSelf());
    EXPECT_EQ(root.transform().Find("Arm")->localScale, Vec3(2, 2, 2));
    // Exactly one: the root has its partner and three steps when it wakes. A second count would
    // mean Awake ran twice.
    EXPECT_EQ(g_awakeWithFieldsSet, 1);
}

TEST_F(TemplateTest, NestedTemplatesTakeOverridesAndResolveTheirOwnPaths) {
    auto built = world.Instantiate("Prefabs/Pair");
    ASSERT_TRUE(built) << built.error();
    Transform& pair = built.value()->transform();
    auto* left = pair.Find("Left")->gameObject().GetComponent<Spinner>();
    auto* right = pair.Find("Right")->gameObject().GetComponent<Spinner>();
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(left->steps, 7) << "the override changes the template's component, it adds no second one";
    EXPECT_EQ(left->gameObject().GetComponents<Spinner>().size(), 1u);
    // The sibling built from the same template keeps 3, so the override on Left did not write into
    // shared data.
    EXPECT_EQ(right->steps, 3);
    // Both copies hold the same relative partner path, and each must find the Tip below itself
    // rather than the first Tip in the pair.
    EXPECT_EQ(left->partner.get(), &pair.Find("Left/Arm/Tip")->gameObject());
    EXPECT_EQ(right->partner.get(), &pair.Find("Right/Arm/Tip")->gameObject());
}

struct BrokenCase {
    const char* path;
    const char* expected; // the start of the error
};

class BrokenTemplateTest : public TemplateTest, public ::testing::WithParamInterface<BrokenCase> {};

// Relies on the fixture's new, empty world: an object count of 0 afterwards proves that whatever
// was built before the error was removed again.
TEST_P(BrokenTemplateTest, ErrorNamesFileAndFieldAndLeavesNothing) {
    auto built = world.Instantiate(GetParam().path);
    ASSERT_FALSE(built);
    // Searching backwards from position 0 can match only at the very start, so this is a "starts
    // with" check; a mismatch gives npos, not 0.
    EXPECT_EQ(built.error().rfind(GetParam().expected, 0), 0u) << built.error();
    EXPECT_EQ(world.objectCount(), 0u);
}

// Each expected text is only the start of the message, down to the file and the field path.
// BadNested expects WrongType.json in its error, so a fault inside a nested template is reported
// against the file that holds it, not the one that was asked for.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenTemplateTest,
    ::testing::Values(
        BrokenCase{"Broken/UnknownComponent",
                   "content/Broken/UnknownComponent.json: children[0].components[0].type: unknown component"},
        BrokenCase{"Broken/WrongType",
                   "content/Broken/WrongType.json: components[0].steps: expected an integer, found a string"},
        BrokenCase{"Broken/UnknownField",
                   "content/Broken/UnknownField.json: components[0].sped: TemplateSpinner has no field"},
        BrokenCase{"Broken/BadReference", "content/Broken/BadReference.json: components[0].partner: no object at"},
        BrokenCase{"Broken/WrongComponentReference",
                   "content/Broken/WrongComponentReference.json: components[0].tipOwner: the object at \"Tip\" has no "
                   "such component"},
        BrokenCase{"Broken/Malformed", "content/Broken/Malformed.json:2:"},
        BrokenCase{"Broken/SelfNesting", "content/Broken/SelfNesting.json"},
        BrokenCase{"Broken/BadNested", "content/Broken/WrongType.json: components[0].steps"},
        BrokenCase{"Broken/Missing", "content/Broken/Missing.json: no such content file"},
        BrokenCase{"../Prefabs/Spinner", "content/../Prefabs/Spinner.json: not a content path"}));

TEST_F(TemplateTest, CloneCopiesTheDescriptionAndThePlace) {
    auto built = world.Instantiate("Prefabs/Pair");
    ASSERT_TRUE(built) << built.error();
    GameObject& left = world.Find("Pair/Left")->transform().gameObject();
    // Moved after the build, so the clone can get (5, 5, 0) only from the live object, while its
    // steps of 7 match the override given in content.
    left.transform().localPosition = {5, 5, 0};
    auto copy = world.Clone(left, built.value());
    ASSERT_TRUE(copy) << copy.error();
    EXPECT_EQ(copy.value()->name, "Left");
    EXPECT_EQ(copy.value()->transform().localPosition, Vec3(5, 5, 0));
    EXPECT_EQ(copy.value()->GetComponent<Spinner>()->steps, 7);
    EXPECT_NE(copy.value(), &left);

    GameObject& plain = world.CreateGameObject("plain");
    // An object made in code has no content description behind it, so there is nothing to clone
    // and the result is an error.
    EXPECT_FALSE(world.Clone(plain));
}

TEST_F(TemplateTest, PersistentCallsReachOperationsWithStaticAndEventArguments) {
    const Json description = Json::parse(R"({
        "name": "Panel",
        "children": [
            { "name": "Wheel", "components": [ { "type": "TemplateSpinner", "steps": 1 } ] },
            { "name": "Button", "components": [ { "type": "TemplateClicker",
                "onClick": [ { "target": "Wheel", "component": "TemplateSpinner", "method": "SpinBy", "argument": 3 },
                             { "target": "Wheel", "method": "Spin" } ],
                "onValue": [ { "target": "Wheel", "method": "SpinBy" } ] } ] }
        ]
    })");
    auto built = world.InstantiateJson(description, "inline panel");
    ASSERT_TRUE(built) << built.error();
    auto* clicker = world.Find("Panel/Button")->GetComponent<Clicker>();
    auto* wheel = world.Find("Panel/Wheel")->GetComponent<Spinner>();
    clicker->onClick.Invoke();
    // The two bindings of one click add up: SpinBy with its static 3, then Spin with 1, makes 4.
    // The event with 10 then brings the total to 14.
    EXPECT_EQ(wheel->spins, 4);
    clicker->onValue.Invoke(10); // no argument in content: the event's value is passed on
    EXPECT_EQ(wheel->spins, 14);
}

TEST_F(TemplateTest, NamedMessagesReachTheObjectByName) {
    auto built = world.Instantiate("Prefabs/Pair");
    ASSERT_TRUE(built) << built.error();
    EXPECT_TRUE(world.SendMessage("Left", "Say", "hello"));
    EXPECT_EQ(world.Find("Left")->GetComponent<Spinner>()->lastWord, "hello");
    EXPECT_TRUE(world.SendMessage("Right", "Spin"));
    EXPECT_EQ(world.Find("Right")->GetComponent<Spinner>()->spins, 1);
    EXPECT_FALSE(world.SendMessage("Right", "NoSuchMessage"));
    EXPECT_FALSE(world.SendMessage("Nobody", "Spin"));
}

TEST(ContentStoreTest, CountsAndListsDocumentsInNaturalOrder) {
    ContentStore store(BW_ENGINE_FIXTURES);
    EXPECT_EQ(store.CountFiles("Counted"), 3);
    // Plain string order would put Level_10 before Level_2; natural order compares the numbers 1,
    // 2 and 10.
    EXPECT_EQ(store.List("Counted"),
              (std::vector<std::string>{"Counted/Level_1", "Counted/Level_2", "Counted/Level_10"}));
    EXPECT_EQ(store.CountFiles("NoSuchFolder"), 0);
    EXPECT_TRUE(store.Exists("Counted/Level_2"));
    EXPECT_FALSE(store.Exists("Counted/notes"));
}

} // namespace
