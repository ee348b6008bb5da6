// The order in which the world calls component hooks, and what a destroy leaves behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/World.h"

using namespace engine;

namespace {

// A global, because Awake and OnEnable can run inside AddComponent, before a test has the
// component in hand to give it a journal.
std::vector<std::string>* g_journal = nullptr;

// Writes every hook it receives as "name.Hook".
class Recorder : public Component {
public:
    // Stands in until the test sets a label, so hooks that run during AddComponent are written as
    // "r.Awake" and "r.OnEnable".
    std::string label = "r";
    void Note(const char* hook) {
        if (g_journal) g_journal->push_back(label + "." + hook);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

BW_REGISTER_COMPONENT(Recorder, "LifecycleRecorder") { r.Field("label", &Recorder::label); }

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_journal = &journal; }
    // Runs before the fixture's members are destroyed, so the hooks called while the world goes
    // down are not recorded.
    void TearDown() override { g_journal = nullptr; }

    // The label is set after AddComponent, so on an active object the first two hooks carry the
    // default label. Under an inactive parent they run later and carry the real one.
    Recorder& Make(const std::string& label, GameObject* parent = nullptr) {
        GameObject& o = world.CreateGameObject(label, parent);
        auto& r = o.AddComponent<Recorder>();
        r.label = label;
        return r;
    }

    std::vector<std::string> journal;
    World world{WorldOptions{BW_ENGINE_FIXTURES}};
};

TEST_F(LifecycleTest, HooksRunInOrderAcrossFramesAndPhysicsSteps) {
    GameObject& o = world.CreateGameObject("a");
    // Awake and OnEnable run as soon as the component is added to an active object.
    auto& r = o.AddComponent<Recorder>();
    r.label = "a";
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    journal.clear();

    world.Step(0.02f); // exactly one physics step
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update"}));
    journal.clear();

    // The unused 0.01 is carried over; the next step of 0.01 completes 0.02, which is why
    // FixedUpdate shows up again there.
    world.Step(0.01f); // half a step: no physics this frame
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Update"}));
    journal.clear();

    // Switching off and on repeats neither Awake nor Start, which run once in a component's life.
    // The destroy that follows calls no hook by itself.
    o.SetActive(false);
    o.SetActive(true);
    world.Destroy(o);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.OnDisable", "a.OnEnable"}));
    journal.clear();
    world.Step(0.01f);
    // Destroy is deferred to the end of the frame: it still updates this frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.FixedUpdate", "a.Update", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(LifecycleTest, InactiveParentDelaysAwakeUntilActivation) {
    Recorder& parent = Make("p");
    parent.gameObject().SetActive(false);
    // Drops the parent's own hooks, so the journal shows what the child does under an inactive
    // parent.
    journal.clear();
    Recorder& child = Make("c", &parent.gameObject());
    EXPECT_TRUE(journal.empty()) << "a child of an inactive parent must not wake up";
    EXPECT_FALSE(child.gameObject().activeInHierarchy());

    parent.gameObject().SetActive(true);
    // The parent is enabled before its child. It was awake already and gets no second Awake, while
    // the child has both hooks still to come.
    EXPECT_EQ(journal, (std::vector<std::string>{"p.OnEnable", "c.Awake", "c.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdateButKeepsAwake) {
    Recorder& r = Make("a");
    // Switched off before its first frame, so Start has not run yet. It is held back until the
    // first frame in which the component is enabled.
    r.SetEnabled(false);
    journal.clear();
    world.Step(0.02f);
    EXPECT_TRUE(journal.empty());
    r.SetEnabled(true);
    // Too short for a physics step, as the 0.02 before was used up, so no FixedUpdate appears
    // among the expected hooks.
    world.Step(0.001f);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.OnEnable", "a.Start", "a.Update"}));
}

TEST_F(LifecycleTest, DestroyedObjectReadsAsEmptyAfterTheFrame) {
    Recorder& parent = Make("p");
    Recorder& child = Make("c", &parent.gameObject());
    // Refs are taken before the destroy and turn false once their target is gone, so they can be
    // tested afterwards where a plain pointer would dangle.
    Ref<GameObject> parentRef = parent.gameObject().ref();
    Ref<Recorder> childRef = child.ref<Recorder>();

    world.Destroy(parent.gameObject());
    EXPECT_TRUE(parentRef) << "still there until the frame ends";
    EXPECT_TRUE(parentRef->destroyRequested());
    world.Step(0.001f);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef) << "children go with their parent";
    EXPECT_EQ(world.objectCount(), 0u);
    EXPECT_EQ(world.Find("c"), nullptr);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime) {
    Recorder& r = Make("a");
    Ref<GameObject> ref = r.gameObject().ref();
    world.Destroy(r.gameObject(), 0.5f);
    // Four steps reach 0.4, short of the delay of 0.5. Two more follow, so the test does not hang
    // on how sums of 0.1 round near 0.5.
    for (int i = 0; i < 4; ++i) world.Step(0.1f);
    EXPECT_TRUE(ref);
    world.Step(0.1f);
    world.Step(0.1f);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesTheObject) {
    Recorder& r = Make("a");
    Ref<Recorder> ref = r.ref<Recorder>();
    // Passing the component, not its object, removes just the component; the object can still be
    // found by name.
    world.Destroy(r);
    world.Step(0.001f);
    EXPECT_FALSE(ref);
    ASSERT_NE(world.Find("a"), nullptr);
    EXPECT_EQ(world.Find("a")->GetComponent<Recorder>(), nullptr);
}

TEST_F(LifecycleTest, FindSkipsInactiveObjectsAndFollowsPaths) {
    Recorder& a = Make("root");
    Recorder& b = Make("child", &a.gameObject());
    b.gameObject().tag = "Item";
    EXPECT_EQ(world.Find("root/child"), &b.gameObject());
    EXPECT_EQ(world.FindWithTag("Item"), &b.gameObject());
    EXPECT_EQ(world.FindObjectOfType<Recorder>(), &a);
    EXPECT_EQ(world.FindObjectsOfType<Recorder>().size(), 2u);
    // Lookups by name and by tag now skip the child. The search by type takes true to include
    // inactive objects and still counts both.
    b.gameObject().SetActive(false);
    EXPECT_EQ(world.Find("child"), nullptr);
    EXPECT_EQ(world.FindWithTag("Item"), nullptr);
    EXPECT_EQ(world.FindObjectsOfType<Recorder>(true).size(), 2u);
}

class Keeper : public Component {
public:
    // The first Keeper to wake takes the slot. A later one is refused and destroys its whole
    // object, which is gone after the next step.
    void Awake() override {
        if (!world().RegisterInstance(*this)) world().Destroy(gameObject());
    }
};

TEST(SingleInstanceTest, SecondInstanceIsRefusedAndNewWorldStartsClean) {
    {
        World world;
        auto& first = world.CreateGameObject("a").AddComponent<Keeper>();
        world.CreateGameObject("b").AddComponent<Keeper>();
        world.Step(0.01f);
        EXPECT_EQ(world.Instance<Keeper>(), &first);
        EXPECT_EQ(world.Find("b"), nullptr);
    }
    // Made after the first world is gone: the instance slot belongs to a world, so nothing carries
    // over, and the new world becomes the current one.
    World fresh;
    EXPECT_EQ(fresh.Instance<Keeper>(), nullptr);
    EXPECT_EQ(&World::Current(), &fresh);
}

TEST_F(LifecycleTest, DontDestroyOnLoadSurvivesSceneChange) {
    Recorder& kept = Make("kept");
    // Marks one object before the scene change is asked for; the unmarked one shows what happens
    // to the rest.
    world.DontDestroyOnLoad(kept.gameObject());
    Make("gone");
    world.LoadScene("Empty");
    // The load waits for the end of a frame, so the old scene is replaced during this step.
    world.Step(0.001f);
    EXPECT_NE(world.Find("kept"), nullptr);
    EXPECT_EQ(world.Find("gone"), nullptr);
    EXPECT_EQ(world.activeSceneName(), "Empty");
    EXPECT_EQ(world.activeSceneBuildIndex(), 1);
}

TEST_F(LifecycleTest, SceneByBuildIndexLoadsAtTheEndOfTheFrame) {
    world.LoadScene(0);
    EXPECT_EQ(world.Find("Hello"), nullptr) << "loading waits for the end of the frame";
    world.Step(0.001f);
    ASSERT_NE(world.Find("Hello"), nullptr);
    EXPECT_EQ(world.activeSceneName(), "Tiny");
}

} // namespace

namespace {
struct Greeter {
    virtual ~Greeter() = default;
    virtual std::string Hello() const { return "real"; }
};
struct FakeGreeter : Greeter {
    std::string Hello() const override { return "fake"; }
};

TEST(ServiceTest, EachWorldHoldsTheServicesItWasGiven) {
    World a;
    EXPECT_EQ(a.Service<Greeter>(), nullptr);
    // Stored under the base type, so callers ask for Greeter and get the fake through its virtual
    // method.
    a.ProvideService<Greeter>(std::make_shared<FakeGreeter>());
    ASSERT_NE(a.Service<Greeter>(), nullptr);
    EXPECT_EQ(a.Service<Greeter>()->Hello(), "fake");
    // Made while a still holds its service, to show that worlds do not share services.
    World b;
    EXPECT_EQ(b.Service<Greeter>(), nullptr);
}
} // namespace

namespace {
class AppListener : public Component {
public:
    std::vector<std::string> heard;
    void OnApplicationPause(bool paused) { heard.push_back(paused ? "pause" : "resume"); }
    void OnApplicationQuit() { heard.push_back("quit"); }
};
// The two handlers are not virtual overrides; the world reaches them through the message names
// registered here.
BW_REGISTER_COMPONENT(AppListener, "LifecycleAppListener") {
    r.Message("OnApplicationPause", &AppListener::OnApplicationPause);
    r.Message("OnApplicationQuit", &AppListener::OnApplicationQuit);
}

TEST(ApplicationNoticeTest, PauseOnChangeOnlyAndQuitOnceReachActiveObjects) {
    World world;
    auto& active = world.CreateGameObject("a").AddComponent<AppListener>();
    auto& asleep = world.CreateGameObject("b").AddComponent<AppListener>();
    asleep.gameObject().SetActive(false);

    // Sets the flag as a front end would; the following step notices the change and sends the
    // pause.
    world.input().applicationPause = true; // the front end saw the window minimised
    world.Step(0.01f);
    world.SetApplicationPaused(true); // no change: no second notice
    world.SetApplicationPaused(false);
    world.NotifyApplicationQuit();
    // The second call adds nothing: the quit notice goes out once per world.
    world.NotifyApplicationQuit();
    EXPECT_EQ(active.heard, (std::vector<std::string>{"pause", "resume", "quit"}));
    // The sleeping object had the same handlers but was inactive throughout, so none of the
    // notices reached it.
    EXPECT_TRUE(asleep.heard.empty());
}
} // namespace
