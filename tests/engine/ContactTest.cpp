// Contact areas and bodies: which pairs touch, the order of enter, stay and exit
// over physics steps, exits when an area goes away, and bodies slowed by drag.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/BoxCollider2D.h"
#include "engine/CircleCollider2D.h"
#include "engine/ComponentRegistry.h"
#include "engine/ContactListener.h"
#include "engine/PhysicsSystem.h"
#include "engine/Rigidbody2D.h"
#include "engine/World.h"

using namespace engine;

namespace {

// World::Step(kStep) moves time on by one physics step, so each call of the Step() helper gives
// one round of contact calls.
constexpr float kStep = Time::kDefaultFixedDeltaTime;

// Writes "listener Event other" for every contact call it hears.
class ContactProbe : public Component, public ContactListener {
public:
    // Probes of one test share this list, so the order of its lines is the order of the calls
    // across objects. It stays null until Box or Circle sets it after AddComponent, and a null
    // list makes Note drop the call.
    std::vector<std::string>* journal = nullptr;
    // Makes the probe disable its own area from inside the enter call, while the physics step is
    // still handing out calls.
    bool switchOffOnEnter = false;

    // Builds lines such as "sweep TriggerEnter piece". The names must hold no spaces, because the
    // test with many areas takes these lines apart at the spaces.
    void Note(const char* what, Collider2D& other) {
        if (journal) journal->push_back(name() + " " + what + " " + other.name());
    }
    void OnTriggerEnter2D(Collider2D& other) override {
        Note("TriggerEnter", other);
        // The line is written before the area goes off, so the probe's own enter stands ahead of
        // any exit that the switch brings. Asking for the base class finds a box or a circle
        // alike.
        if (switchOffOnEnter) GetComponent<Collider2D>()->SetEnabled(false);
    }
    void OnTriggerStay2D(Collider2D& other) override { Note("TriggerStay", other); }
    void OnTriggerExit2D(Collider2D& other) override { Note("TriggerExit", other); }
    void OnCollisionEnter2D(Collider2D& other) override { Note("CollisionEnter", other); }
    void OnCollisionStay2D(Collider2D& other) override { Note("CollisionStay", other); }
    void OnCollisionExit2D(Collider2D& other) override { Note("CollisionExit", other); }
};

BW_REGISTER_COMPONENT(ContactProbe, "ContactProbe") {}

using Lines = std::vector<std::string>;

class ContactTest : public ::testing::Test {
protected:
    // Size is the full width and height, so the default box at the origin spans -0.5 to 0.5 on
    // both axes. The angle is in degrees. No Rigidbody2D is added, so a test that needs one must
    // add it itself.
    GameObject& Box(const std::string& name, Vec2 at, Vec2 size = {1, 1}, bool trigger = true, float angle = 0) {
        GameObject& o = world.CreateGameObject(name);
        o.transform().localPosition = at;
        o.transform().localRotation = angle;
        auto& box = o.AddComponent<BoxCollider2D>();
        box.size = size;
        box.isTrigger = trigger;
        o.AddComponent<ContactProbe>().journal = &journal;
        return o;
    }
    // Takes a radius where Box takes a full size; the default radius of 0.5 therefore covers the
    // same width as the default box.
    GameObject& Circle(const std::string& name, Vec2 at, float radius = 0.5f, bool trigger = true) {
        GameObject& o = world.CreateGameObject(name);
        o.transform().localPosition = at;
        auto& circle = o.AddComponent<CircleCollider2D>();
        circle.radius = radius;
        circle.isTrigger = trigger;
        o.AddComponent<ContactProbe>().journal = &journal;
        return o;
    }
    // Clears first, so the result holds the calls of this step alone. Anything heard between two
    // steps, say from SetActive, is lost unless the test reads the journal before calling this.
    // The copy returned stays valid when the next step clears the journal.
    Lines Step() {
        journal.clear();
        world.Step(kStep);
        return journal;
    }

    Lines journal; // before the world: listeners hear exits while the world is taken down
    World world{WorldOptions{BW_ENGINE_FIXTURES}};
};

TEST_F(ContactTest, EnterStayAndExitFollowTheOverlapStepByStep) {
    GameObject& sweep = Box("sweep", {0, 0});
    // One trigger is enough for both sides to get trigger calls, so the piece can be solid and
    // neither object needs a body.
    GameObject& piece = Circle("piece", {5, 0}, 0.4f, false);

    EXPECT_EQ(Step(), Lines{});
    // The reaches add up to 0.5 + 0.4 = 0.9, so a distance of 0.6 overlaps while the starting
    // distance of 5 does not. The sweep was made first and is called first.
    piece.transform().localPosition = {0.6f, 0};
    EXPECT_EQ(Step(), (Lines{"sweep TriggerEnter piece", "piece TriggerEnter sweep"}));
    EXPECT_EQ(Step(), (Lines{"sweep TriggerStay piece", "piece TriggerStay sweep"}));
    // Moving the other partner still leaves a distance of 0.4, so the contact goes on as a stay
    // and is not ended and entered again.
    sweep.transform().localPosition = {0.2f, 0};
    EXPECT_EQ(Step(), (Lines{"sweep TriggerStay piece", "piece TriggerStay sweep"}));
    piece.transform().localPosition = {5, 0};
    EXPECT_EQ(Step(), (Lines{"sweep TriggerExit piece", "piece TriggerExit sweep"}));
    // A contact that has ended is forgotten: the exit is not repeated on the following step.
    EXPECT_EQ(Step(), Lines{});
}

TEST_F(ContactTest, FramesWithoutAPhysicsStepReportNothing) {
    Box("sweep", {0, 0});
    Circle("piece", {0.5f, 0});
    journal.clear();
    // Uses the world directly, since the helper can only advance by a whole step. The time is
    // kept: a quarter now and three quarters below add up to one physics step, which then reports
    // the enter.
    world.Step(kStep / 4); // no physics step yet
    EXPECT_EQ(journal, Lines{});
    world.Step(kStep * 3 / 4);
    EXPECT_EQ(journal, (Lines{"sweep TriggerEnter piece", "piece TriggerEnter sweep"}));
}

// One way for the piece to leave the sweep. The two lists separate calls made inside the act
// itself from those made during the following step.
struct LeaveCase {
    const char* what;
    // A plain function pointer, so the lambdas below cannot capture anything; whatever an act
    // needs has to come in through these arguments.
    void (*act)(World&, GameObject& sweep, GameObject& piece);
    Lines heardAtOnce; // right after the act, before any step
    Lines heardNextStep;
};
// GoogleTest finds this overload through the argument's namespace and uses it to name the case in
// failure messages. It has to stay in the same namespace as the struct.
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.what; }

class ContactLeaveTest : public ContactTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(ContactLeaveTest, AnAreaThatGoesAwayEndsItsContactsOnce) {
    GameObject& sweep = Box("sweep", {0, 0});
    GameObject& piece = Circle("piece", {0.5f, 0});
    Step();
    // Without a contact to begin with, the lists below would say nothing about how one ends, so
    // the test stops here if the pair is not touching.
    ASSERT_TRUE(sweep.GetComponent<Collider2D>()->IsTouching(*piece.GetComponent<Collider2D>()));

    // Drops the enter lines, so that what is compared next was heard during the act alone.
    journal.clear();
    GetParam().act(world, sweep, piece);
    EXPECT_EQ(journal, GetParam().heardAtOnce);
    EXPECT_EQ(Step(), GetParam().heardNextStep);
    // A further step must be silent, or an exit was sent twice or a stay outlived its contact.
    EXPECT_EQ(Step(), Lines{});
    // Checks the stored contacts too, since a leftover record could stay silent and still be held
    // by the physics system.
    EXPECT_EQ(world.System<PhysicsSystem>().contactCount(), 0u);
}

// Two things vary here. Disabling or deactivating ends the contact at once, while a destroy or a
// move shows in the next step. The piece hears its own exit if its object is still alive and
// active, as when it loses only its collider; a deactivated or destroyed piece stays silent and
// the sweep alone hears the exit.
INSTANTIATE_TEST_SUITE_P(
    Ways, ContactLeaveTest,
    ::testing::Values(LeaveCase{"ObjectDeactivated",
                                [](World&, GameObject&, GameObject& p) { p.SetActive(false); },
                                {"sweep TriggerExit piece"},
                                {}},
                      LeaveCase{"ParentDeactivated",
                                [](World& w, GameObject&, GameObject& p) {
                                    GameObject& holder = w.CreateGameObject("holder");
                                    p.transform().SetParent(&holder.transform());
                                    // The piece itself is not switched off, only its new parent,
                                    // yet the outcome must match switching off the piece directly.
                                    holder.SetActive(false);
                                },
                                {"sweep TriggerExit piece"},
                                {}},
                      // The destroy waits for the end of the frame, so the step before it still stays.
                      LeaveCase{"ObjectDestroyed",
                                [](World& w, GameObject&, GameObject& p) { w.Destroy(p); },
                                {},
                                {"sweep TriggerStay piece", "piece TriggerStay sweep", "sweep TriggerExit piece"}},
                      // An area switched off on a live object: both sides hear it.
                      LeaveCase{
                          "ColliderDisabled",
                          [](World&, GameObject&, GameObject& p) { p.GetComponent<Collider2D>()->SetEnabled(false); },
                          {"sweep TriggerExit piece", "piece TriggerExit sweep"},
                          {}},
                      LeaveCase{"ColliderRemoved",
                                [](World& w, GameObject&, GameObject& p) { w.Destroy(*p.GetComponent<Collider2D>()); },
                                {},
                                {"sweep TriggerStay piece", "piece TriggerStay sweep", "sweep TriggerExit piece",
                                 "piece TriggerExit sweep"}},
                      LeaveCase{"MovedAway",
                                [](World&, GameObject&, GameObject& p) {
                                    // Positions are compared during a physics step, so the move
                                    // alone makes no call. The next step finds the pair apart and
                                    // sends exits with no stay before them.
                                    p.transform().localPosition = {9, 9};
                                },
                                {},
                                {"sweep TriggerExit piece", "piece TriggerExit sweep"}}),
    [](const auto& c) { return std::string(c.param.what); });

// The sweep disables its area inside the first of the two enter calls. The exits must wait until
// the piece has had its enter too, otherwise the piece would hear an exit for a contact it was
// never told about.
TEST_F(ContactTest, AListenerSwitchingItsAreaOffOnEnterStillLetsTheOtherSideHearEnterBeforeExit) {
    GameObject& sweep = Box("sweep", {0, 0});
    sweep.GetComponent<ContactProbe>()->switchOffOnEnter = true;
    Circle("piece", {0.5f, 0});
    EXPECT_EQ(Step(), (Lines{"sweep TriggerEnter piece", "piece TriggerEnter sweep", "sweep TriggerExit piece",
                             "piece TriggerExit sweep"}));
    // The area is off by now, so the contact neither stays nor comes back.
    EXPECT_EQ(Step(), Lines{});
}

struct PairingCase {
    const char* what;
    // For each object, whether its area is a trigger and whether it carries a Rigidbody2D.
    bool firstTrigger, firstBody, secondTrigger, secondBody;
    const char* expected; // the call the pair gets, or "" for none
};
void PrintTo(const PairingCase& c, std::ostream* os) { *os << c.what; }

class ContactPairingTest : public ContactTest, public ::testing::WithParamInterface<PairingCase> {};

TEST_P(ContactPairingTest, TriggersGetTriggerCallsSolidPairsNeedABody) {
    const auto& c = GetParam();
    GameObject& a = Box("a", {0, 0}, {1, 1}, c.firstTrigger);
    // Box a spans -0.5 to 0.5 and b spans 0 to 1, so the pair overlaps in every case and only the
    // kinds of the two areas decide the call.
    GameObject& b = Box("b", {0.5f, 0}, {1, 1}, c.secondTrigger);
    // The bodies are kinematic, which gravity does not pull, so a and b stay where they were
    // placed.
    for (auto [object, body] : {std::pair{&a, c.firstBody}, std::pair{&b, c.secondBody}})
        if (body) object->AddComponent<Rigidbody2D>().bodyType = Rigidbody2D::BodyType::Kinematic;
    const Lines heard = Step();
    if (std::string(c.expected).empty()) {
        EXPECT_EQ(heard, Lines{});
    } else {
        // Both sides must hear the same kind of call, the object made first before the other. A
        // solid area paired with a trigger therefore gets the trigger call as well.
        EXPECT_EQ(heard, (Lines{std::string("a ") + c.expected + " b", std::string("b ") + c.expected + " a"}));
    }
}

// A trigger on either side gives trigger calls, with or without a body. Two solid areas need a
// body on at least one side to get collision calls, and a kinematic body counts.
INSTANTIATE_TEST_SUITE_P(Kinds, ContactPairingTest,
                         ::testing::Values(PairingCase{"TriggerAndPlainArea", true, false, false, false,
                                                       "TriggerEnter"},
                                           PairingCase{"TwoTriggers", true, false, true, false, "TriggerEnter"},
                                           PairingCase{"TriggerAndBody", false, true, true, false, "TriggerEnter"},
                                           PairingCase{"SolidWithBody", false, true, false, false, "CollisionEnter"},
                                           PairingCase{"TwoBodies", false, true, false, true, "CollisionEnter"},
                                           PairingCase{"TwoPlainAreas", false, false, false, false, ""}),
                         [](const auto& c) { return std::string(c.param.what); });

TEST_F(ContactTest, AreasOfOneObjectOrOneBodyDoNotTouchEachOther) {
    GameObject& wheel = Box("wheel", {0, 0});
    // A second area on the same object, centred on the box. The wheel's probe would record a call
    // if the two were paired.
    wheel.AddComponent<CircleCollider2D>().isTrigger = true;
    wheel.AddComponent<Rigidbody2D>().bodyType = Rigidbody2D::BodyType::Kinematic;
    // The spoke is a child without a body of its own, so its area belongs to the wheel's body. It
    // sits at the wheel's centre, where only that shared body keeps the areas from touching.
    GameObject& spoke = world.CreateGameObject("spoke", &wheel);
    spoke.AddComponent<BoxCollider2D>().isTrigger = true;
    EXPECT_EQ(Step(), Lines{});
}

// An area remembers its body between steps; every change that moves it onto
// or off a body must be seen at once.
TEST_F(ContactTest, AnAreaFollowsItsBodyThroughEveryChange) {
    // Both areas are solid and overlap throughout, so whether they touch depends on area having a
    // body. The contact calls thus confirm what attachedRigidbody reports.
    GameObject& a = Box("a", {0, 0}, {1, 1}, false);
    GameObject& b = Box("b", {0.5f, 0}, {1, 1}, false);
    auto* area = a.GetComponent<Collider2D>();
    GameObject& carrier = world.CreateGameObject("carrier");
    auto& body = carrier.AddComponent<Rigidbody2D>();
    // A static body does not fall, so the carrier stays at the origin, and it is still enough to
    // let two solid areas collide.
    body.bodyType = Rigidbody2D::BodyType::Static;
    EXPECT_EQ(Step(), Lines{}) << "two solid areas without a body do not touch";
    EXPECT_EQ(area->attachedRigidbody(), nullptr);

    a.transform().SetParent(&carrier.transform());
    // Read before any step: the new parent must show at once, not after the next physics pass.
    EXPECT_EQ(area->attachedRigidbody(), &body) << "moved under a body";
    EXPECT_EQ(Step(), (Lines{"a CollisionEnter b", "b CollisionEnter a"}));

    // With its one body switched off the pair is two plain solid areas again, so the next step
    // ends the contact although nothing has moved.
    body.SetEnabled(false);
    EXPECT_EQ(area->attachedRigidbody(), nullptr) << "its body switched off";
    EXPECT_EQ(Step(), (Lines{"a CollisionExit b", "b CollisionExit a"}));

    body.SetEnabled(true);
    // The carrier's body is enabled again and a gets one as well, so the area has two candidates
    // and must pick the nearer one.
    auto& own = a.AddComponent<Rigidbody2D>();
    own.bodyType = Rigidbody2D::BodyType::Static;
    EXPECT_EQ(area->attachedRigidbody(), &own) << "a body of its own comes before its parent's";
    world.Destroy(own);
    // Destroying waits for the end of the frame, so a step has to pass before the area can fall
    // back to the carrier's body.
    world.Step(kStep);
    EXPECT_EQ(area->attachedRigidbody(), &body) << "its own body destroyed";
    a.transform().SetParent(nullptr);
    EXPECT_EQ(area->attachedRigidbody(), nullptr) << "taken out from under the body";
    (void)b;
}

// Each case starts from the same overlapping pair and changes only what it is about; an empty
// adjust keeps the pair as it is.
struct ShapeCase {
    const char* what;
    // Changes the two unit boxes a (at the origin) and b (half overlapping it).
    void (*adjust)(World&, GameObject& a, GameObject& b);
    bool touching;
};
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.what; }

class ContactShapeTest : public ContactTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ContactShapeTest, OverlapFollowsTheRealShapes) {
    GameObject& a = Box("a", {0, 0});
    GameObject& b = Box("b", {0.5f, 0});
    GetParam().adjust(world, a, b);
    Step();
    auto* first = a.GetComponent<Collider2D>();
    auto* second = b.GetComponent<Collider2D>();
    // Asked from both sides, because the answer must not depend on which area does the asking.
    EXPECT_EQ(first->IsTouching(*second), GetParam().touching);
    EXPECT_EQ(second->IsTouching(*first), GetParam().touching);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ContactShapeTest,
    ::testing::Values(ShapeCase{"BoxesOverlapping", [](World&, GameObject&, GameObject&) {}, true},
                      ShapeCase{"BoxesSharingAnEdge",
                                [](World&, GameObject&, GameObject& b) {
                                    // Box a ends at x = 0.5 and b now begins there. A shared edge
                                    // with no common area does not count as touching.
                                    b.transform().localPosition = {1, 0};
                                },
                                false},
                      ShapeCase{"TurnedBoxReachesFurther",
                                [](World&, GameObject& a, GameObject& b) {
                                    // Turned by 45 degrees, a points a corner along the x axis and
                                    // reaches 0.707. With b's 0.5 that makes 1.207, more than the
                                    // distance of 1.15.
                                    a.transform().localRotation = 45; // half diagonal 0.707 + 0.5 > 1.15
                                    b.transform().localPosition = {1.15f, 0};
                                },
                                true},
                      ShapeCase{"UnturnedBoxDoesNotReach",
                                [](World&, GameObject&, GameObject& b) {
                                    // The same distance as in the turned case, but the flat sides
                                    // reach only 0.5 + 0.5 = 1.
                                    b.transform().localPosition = {1.15f, 0};
                                },
                                false},
                      ShapeCase{"ColumnSweepTurnedAQuarter",
                                [](World&, GameObject& a, GameObject& b) {
                                    a.GetComponent<BoxCollider2D>()->size = {0.2f, 4};
                                    // The long side now covers x from -2 to 2 and b covers 1 to 2.
                                    // Left upright, the column would reach only 0.1 to the side
                                    // and miss.
                                    a.transform().localRotation = 90; // now four wide
                                    b.transform().localPosition = {1.5f, 0};
                                },
                                true},
                      ShapeCase{"TurnedBarMissesWhereItsBoundsWouldHit",
                                [](World&, GameObject& a, GameObject& b) {
                                    a.GetComponent<BoxCollider2D>()->size = {0.2f, 4};
                                    // Angles grow counter-clockwise, so the bar runs from upper
                                    // left to lower right and its bounds reach about 1.48 on both
                                    // axes. The point (1, 1) lies 1.41 from the bar's axis, while
                                    // the bar's half width and the small box together cover about
                                    // 0.1 + 0.21.
                                    a.transform().localRotation = 45;
                                    b.GetComponent<BoxCollider2D>()->size = {0.3f, 0.3f};
                                    b.transform().localPosition = {1, 1}; // inside the bar's bounds, beside the bar
                                },
                                false},
                      ShapeCase{"ScaledParentGrowsTheBox",
                                [](World& w, GameObject& a, GameObject& b) {
                                    GameObject& holder = w.CreateGameObject("holder");
                                    holder.transform().localScale = {2, 2, 1};
                                    // Passing false keeps the local values, so the holder's scale
                                    // acts on the box: a now spans -1 to 1 and b, from 0.9 to 1.9,
                                    // overlaps it. At its old size a would end at 0.5.
                                    a.transform().SetParent(&holder.transform(), false);
                                    b.transform().localPosition = {1.4f, 0};
                                },
                                true},
                      ShapeCase{"OffsetMovesTheArea",
                                [](World&, GameObject&, GameObject& b) {
                                    b.transform().localPosition = {3, 0};
                                    // The object stands at 3, but its area is centred at 3 - 2.5 =
                                    // 0.5, which is the half overlap the case began with.
                                    b.GetComponent<Collider2D>()->offset = {-2.5f, 0};
                                },
                                true}),
    [](const auto& c) { return std::string(c.param.what); });

TEST_F(ContactTest, CircleAgainstACornerUsesTheRoundEdge) {
    Circle("round", {0, 0}, 0.5f);
    // The corner is at (0.4, 0.4), inside the circle's bounds of 0.5 on both axes, so a test of
    // bounds alone would report a hit here.
    Box("corner", {0.9f, 0.9f}); // its corner is 0.57 from the centre
    Box("side", {-0.95f, 0});    // its edge is 0.45 from the centre
    const Lines heard = Step();
    EXPECT_EQ(heard, (Lines{"round TriggerEnter side", "side TriggerEnter round"}));
}

TEST_F(ContactTest, ManyAreasReportEveryOverlappingPairExactlyOnce) {
    // The seed fixes the numbers drawn, but the distributions and the order in which call
    // arguments are evaluated can differ between toolchains. The expected pairs are therefore
    // worked out from the finished areas and not written down.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(-6, 6), extent(0.1f, 1.2f), turn(0, 90);
    std::vector<Collider2D*> areas;
    for (int i = 0; i < 200; ++i) {
        const std::string name = "area" + std::to_string(i);
        // Every third area is a circle, with its extent halved into a radius. Among the boxes
        // those with an odd index are turned and the rest lie straight, so all shape pairings can
        // occur.
        GameObject& o = i % 3 == 0 ? Circle(name, {place(random), place(random)}, extent(random) / 2)
                                   : Box(name, {place(random), place(random)}, {extent(random), extent(random)}, true,
                                         i % 2 ? turn(random) : 0);
        areas.push_back(o.GetComponent<Collider2D>());
    }
    // A multiset keeps repeats, so a pair reported twice fails the comparison where a set would
    // hide it. The order of the calls is left out of the check.
    std::multiset<std::string> expected;
    // Compares each area with each other one directly, with no shortcut, as a reference for the
    // physics system. Both orders of a pair are visited, which gives one line for each listener.
    for (std::size_t i = 0; i < areas.size(); ++i)
        for (std::size_t j = 0; j < areas.size(); ++j)
            if (i != j && areas[i]->WorldShape().Overlaps(areas[j]->WorldShape()))
                expected.insert(areas[i]->name() + " TriggerEnter " + areas[j]->name());
    ASSERT_GT(expected.size(), 20u); // the scene is crowded enough to mean something

    const Lines first = Step();
    EXPECT_EQ(std::multiset<std::string>(first.begin(), first.end()), expected);
    const Lines second = Step();
    // Nothing moves between the two steps, so the same pairs must stay. The middle word is
    // swapped: "area1 TriggerEnter area2" becomes "area1 TriggerStay area2".
    std::multiset<std::string> stays;
    for (const auto& line : expected)
        stays.insert(line.substr(0, line.find(' ')) + " TriggerStay" + line.substr(line.find(' ', line.find(' ') + 1)));
    EXPECT_EQ(std::multiset<std::string>(second.begin(), second.end()), stays);
}

TEST_F(ContactTest, QueriesFindAreasByPointCircleAndTurnedBox) {
    // Spans x from -2.5 to -1.5. No step runs in this test, so the queries must find areas that
    // have just been made.
    Box("left", {-2, 0});
    Circle("middle", {0, 0}, 0.5f);
    Box("bar", {2, 0}, {0.2f, 3}, false, 90); // lies flat: 3 wide, 0.2 high
    auto names = [](const std::vector<Collider2D*>& found) {
        Lines out;
        for (auto* c : found) out.push_back(c->name());
        return out;
    };
    auto& physics = world.System<PhysicsSystem>();
    EXPECT_EQ(names(physics.OverlapPoint({-2.4f, 0.4f})), Lines{"left"});
    EXPECT_EQ(names(physics.OverlapPoint({0.4f, 0.4f})), Lines{}); // inside the bounds, outside the circle
    EXPECT_EQ(names(physics.OverlapPoint({3.3f, 0})), Lines{"bar"});
    // An upright bar would be 3 high and contain this point; lying flat it reaches only 0.1 up.
    EXPECT_EQ(names(physics.OverlapPoint({2, 1})), Lines{});
    // The nearest edges of both areas, at x = -1.5 and -0.5, are 0.5 from the centre and so within
    // 0.6. The results come in the order the areas were made.
    EXPECT_EQ(names(physics.OverlapCircle({-1, 0}, 0.6f)), (Lines{"left", "middle"}));
    // Covers x from -1 to 3, which includes the circle and part of the bar but stops short of the
    // left box's edge at -1.5.
    EXPECT_EQ(names(physics.OverlapBox({1, 0}, {4, 0.1f}, 0)), (Lines{"middle", "bar"}));
    EXPECT_EQ(names(physics.OverlapBox({0, 1.5f}, {4, 0.1f}, 0)), Lines{});
    // Turned upright, the same box covers y from -0.5 to 3.5 and x within 0.05 of zero, so it
    // meets the circle but not the bar, which begins at 0.5.
    EXPECT_EQ(names(physics.OverlapBox({0, 1.5f}, {4, 0.1f}, 90)), Lines{"middle"}); // stands up into the circle
    // Both areas found by this same circle above are triggers, so leaving triggers out empties the
    // result.
    physics.queriesHitTriggers = false;
    EXPECT_EQ(names(physics.OverlapCircle({-1, 0}, 0.6f)), Lines{});
}

struct SpinCase {
    const char* what;
    // Speed is in degrees per second; a negative value turns the wheel the other way.
    float angularVelocity, angularDrag;
    int steps;
};
void PrintTo(const SpinCase& c, std::ostream* os) { *os << c.what; }

class ContactSpinTest : public ContactTest, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(ContactSpinTest, AngularDragSlowsTheWheelByTheDampingFormula) {
    const auto& c = GetParam();
    GameObject& wheel = world.CreateGameObject("wheel");
    auto& body = wheel.AddComponent<Rigidbody2D>();
    // Without gravity the body has no reason to move, so the position check at the end isolates
    // the turning.
    body.gravityScale = 0;
    body.angularVelocity = c.angularVelocity;
    body.angularDrag = c.angularDrag;
    double expectedSpeed = c.angularVelocity, expectedTurn = 0;
    for (int i = 0; i < c.steps; ++i) {
        // The speed is damped first and the turn then uses the damped speed; swapping the two
        // would give a larger turn. For a step of 0.02 and a drag of 5 the factor is 1 / 1.1, so
        // 720 becomes about 654.5 and turns the wheel by about 13.1 degrees.
        expectedSpeed *= 1.0 / (1.0 + kStep * c.angularDrag);
        expectedTurn += expectedSpeed * kStep;
        world.Step(kStep);
    }
    // The same damping in closed form: the factor of one step raised to the number of steps. The
    // margin scales with the starting speed to allow for float rounding.
    EXPECT_NEAR(body.angularVelocity, c.angularVelocity * std::pow(1 / (1 + kStep * c.angularDrag), c.steps),
                std::fabs(c.angularVelocity) * 1e-4);
    // The rotation is not wrapped to one turn: with no drag, 50 steps of 0.02 at -3000 add up to
    // -3000 degrees.
    EXPECT_NEAR(wheel.transform().localRotation, expectedTurn, std::fabs(expectedTurn) * 1e-3 + 1e-3);
    EXPECT_EQ(wheel.transform().localPosition, Vec3{});
}

INSTANTIATE_TEST_SUITE_P(Wheels, ContactSpinTest,
                         ::testing::Values(SpinCase{"FreeSpin", -3000, 0, 50}, SpinCase{"LightDrag", -3000, 0.5f, 150},
                                           SpinCase{"HeavyDrag", 720, 5, 100}),
                         [](const auto& c) { return std::string(c.param.what); });

TEST_F(ContactTest, BodiesFallDriftOrStayByTheirType) {
    // Gives the three bodies the same velocity and drag, so any difference after the step comes
    // from the type alone.
    auto make = [&](const char* name, Rigidbody2D::BodyType type) -> Rigidbody2D& {
        GameObject& o = world.CreateGameObject(name);
        auto& body = o.AddComponent<Rigidbody2D>();
        body.bodyType = type;
        body.velocity = {1, 0};
        body.drag = 1;
        return body;
    };
    auto& dynamic = make("dynamic", Rigidbody2D::BodyType::Dynamic);
    auto& kinematic = make("kinematic", Rigidbody2D::BodyType::Kinematic);
    auto& fixed = make("static", Rigidbody2D::BodyType::Static);
    world.Step(kStep);
    // The drag is 1, so it drops out of 1 / (1 + kStep * drag).
    const float damp = 1 / (1 + kStep);
    // Gravity is added before the damping, so the pull of this very step is damped as well.
    EXPECT_NEAR(dynamic.velocity.y, -9.81f * kStep * damp, 1e-5);
    EXPECT_NEAR(dynamic.velocity.x, damp, 1e-6);
    // The position moves by the new velocity, not by the one the step began with; the old y
    // velocity was zero and would have left the body in place.
    EXPECT_NEAR(dynamic.position().y, dynamic.velocity.y * kStep, 1e-6);
    EXPECT_EQ(kinematic.velocity, (Vec2{1, 0})); // no gravity, no drag
    EXPECT_NEAR(kinematic.position().x, kStep, 1e-6);
    // The static body was given a velocity of (1, 0) too, but does not act on it.
    EXPECT_EQ(fixed.position(), (Vec2{0, 0}));

    // The target is reached in the next step and exactly: the body's velocity of (1, 0) is not
    // added on top, which would have put x slightly past 3.
    kinematic.MovePosition({3, 4});
    world.Step(kStep);
    EXPECT_EQ(kinematic.position(), (Vec2{3, 4}));
}

} // namespace
