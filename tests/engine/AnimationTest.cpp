// Animators, clips, timelines and particles: transitions and their triggers,
// clip events per pass, layer blending, state behaviours, content errors, and
// particles under a seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/AnimationSystem.h"
#include "engine/Animator.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/SpriteRenderer.h"
#include "engine/StateBehaviourRegistry.h"
#include "engine/Timeline.h"
#include "engine/World.h"

using namespace engine;

namespace {

// The tests build animated objects from JSON and fixture controllers, step the world by chosen
// times, and compare states, transforms and reported events with values worked out from the clips.
// Behaviours created by the animation system cannot be handed a test's own list, so they write
// through this global pointer. The fixture points it at its journal in SetUp and clears it in
// TearDown. Clip signals reach the tests through subscriptions and, for named messages, through a
// listener component on the same object.
std::vector<std::string>* g_journal = nullptr;

// Writes what the animation system tells it, with a count of its own updates so
// that each animator is seen to have its own instance.
class JournalBehaviour : public StateBehaviour {
public:
    // The text comes from the controller file and tells the states' behaviours apart, so a journal
    // line reads like "fall.Enter Fall".
    std::string label;
    int updates = 0;
    // Without a running fixture the pointer is null and the note is dropped.
    void Note(const std::string& what) {
        if (g_journal) g_journal->push_back(label + "." + what);
    }
    void OnStateEnter(Animator&, const AnimatorStateInfo& state, int) override {
        Note("Enter " + std::string(state.name));
    }
    void OnStateUpdate(Animator&, const AnimatorStateInfo& state, int) override {
        // The counter is raised before it is printed, so an instance's first update is #1.
        Note("Update " + std::string(state.name) + " #" + std::to_string(++updates));
    }
    void OnStateExit(Animator&, const AnimatorStateInfo& state, int) override {
        Note("Exit " + std::string(state.name));
    }
};
// Controller files refer to the behaviour as TestJournal. Only label can be set from content; a
// file that names an unregistered field fails to load, as the BadBehaviourField case shows.
BW_REGISTER_STATE_BEHAVIOUR(JournalBehaviour, "TestJournal") { r.Field("label", &JournalBehaviour::label); }

// Turns a layer on when its state is entered, as the game's layer switches do.
class LayerSwitchBehaviour : public StateBehaviour {
public:
    int layer = 0;
    float weight = 1;
    // The switched layer comes from the content and need not be the one whose state was entered,
    // so a state in one layer can turn on another.
    void OnStateEnter(Animator& animator, const AnimatorStateInfo&, int) override {
        animator.SetLayerWeight(layer, weight);
    }
};
BW_REGISTER_STATE_BEHAVIOUR(LayerSwitchBehaviour, "TestLayerSwitch") {
    r.Field("layer", &LayerSwitchBehaviour::layer);
    r.Field("weight", &LayerSwitchBehaviour::weight);
}

// Answers the named message a clip event sends.
class EffectListener : public Component {
public:
    std::vector<int> heard;
    void OnEffectSignal(int signal) { heard.push_back(signal); }
};
// A clip event knows its receiver only by the text "OnEffectSignal". This registration ties that
// text to the method, so renaming one means changing the other and the fixture clips.
BW_REGISTER_COMPONENT(EffectListener, "TestEffectListener") {
    r.Message("OnEffectSignal", &EffectListener::OnEffectSignal);
}

class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override { g_journal = &journal; }
    // The pointer is cleared while the journal still exists. The world is destroyed after this,
    // and a behaviour that spoke up then would find null.
    void TearDown() override { g_journal = nullptr; }

    void Frames(int count, float dt = 1.f / 60) {
        for (int i = 0; i < count; ++i) world.Step(dt);
    }

    // An object as a template would make it: an animator and a "Sprites" child.
    Animator& MakeAnimated(const std::string& controller) {
        // The controller path is pasted into the JSON text as it is, so it must not contain quotes
        // or backslashes. The listener is added to every object, though only the signal clips send
        // it anything.
        const Json description = Json::parse(R"({ "name": "piece",
            "components": [ { "type": "Animator", "controller": ")" +
                                             controller + R"(" },
                            { "type": "TestEffectListener" } ],
            "children": [ { "name": "Sprites", "components": [ { "type": "SpriteRenderer" } ] } ] })");
        auto built = world.InstantiateJson(description, "test piece");
        EXPECT_TRUE(built.ok()) << (built.ok() ? "" : built.error());
        auto* animator = built.value()->GetComponent<Animator>();
        // An object is built even when its controller fails to load, so ready() is checked
        // separately.
        EXPECT_TRUE(animator && animator->ready());
        return *animator;
    }
    // The child is dereferenced unchecked, which holds for objects from MakeAnimated because its
    // description includes "Sprites".
    static Transform& Sprites(Animator& animator) { return *animator.transform().Find("Sprites"); }

    // Lines are compared whole, so "fall.Enter Fall" does not match an entry with more text.
    std::size_t Count(const std::string& line) const {
        return static_cast<std::size_t>(std::count(journal.begin(), journal.end(), line));
    }

    // The journal is declared before the world and therefore outlives it.
    std::vector<std::string> journal;
    World world{WorldOptions{BW_ENGINE_FIXTURES}};
};

// ---------------------------------------------------------------- transitions

TEST_F(AnimationTest, ATriggerFiresItsTransitionOnceAndIsUsedUp) {
    Animator& animator = MakeAnimated("Animations/Piece");
    // The first step enters the starting state. Only then is the trigger set, so the next step
    // shows the transition alone.
    Frames(1);
    EXPECT_EQ(animator.CurrentStateName(), "Idle");

    animator.SetTrigger("fall");
    Frames(1);
    EXPECT_EQ(animator.CurrentStateName(), "Fall");
    // The transition from Any may re-enter Fall; a trigger left set would restart it every frame.
    Frames(10);
    EXPECT_EQ(Count("fall.Enter Fall"), 1u);
    // Ten frames are about 0.167 s of a 0.5 s clip, which is 0.33 of its length. A restart on each
    // frame would have kept the value near 0.
    EXPECT_GT(animator.NormalizedTime(), 0.3f);
    // Another 30 frames bring the total to about 0.67 s, past the end of the clip, so the state
    // has gone back to Idle by itself.
    Frames(30);
    EXPECT_EQ(animator.CurrentStateName(), "Idle");
    EXPECT_EQ(Count("fall.Enter Fall"), 1u);
}

TEST_F(AnimationTest, ATriggerWaitsForATransitionThatUsesItUnlessReset) {
    // Each pass makes a new animator, so a trigger left over from the first pass cannot reach the
    // second.
    for (bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "left set");
        Animator& animator = MakeAnimated("Animations/Piece");
        animator.SetTrigger("fall");
        Frames(1);
        animator.SetTrigger("wrong"); // nothing leaves Fall on "wrong"
        if (reset) animator.ResetTrigger("wrong");
        // The step of 0.6 s is longer than the 0.5 s clip, so a single step is enough to leave
        // Fall.
        Frames(1, 0.6f); // Fall ends, back to Idle
        Frames(1);       // Idle takes "wrong" if it is still set
        EXPECT_EQ(animator.CurrentStateName(), reset ? "Idle" : "Wrong");
    }
}

TEST_F(AnimationTest, AnExitTimeTransitionLeavesWhenTheClipHasPlayed) {
    Animator& animator = MakeAnimated("Animations/Piece");
    animator.SetTrigger("fall");
    // The step that takes the transition does not advance the new state, so its 0.125 s do not
    // count. The following steps reach 0.25, 0.375 and 0.5 s. As 0.125 is exact in binary, the
    // sums land on the middle key and the end without rounding.
    Frames(1, 0.125f); // Fall entered at time 0
    Frames(2, 0.125f);
    EXPECT_EQ(animator.CurrentStateName(), "Fall");
    EXPECT_FLOAT_EQ(Sprites(animator).localScale.y, 0.6f); // on the middle key
    Frames(1, 0.125f);
    EXPECT_EQ(animator.CurrentStateName(), "Fall");
    Frames(1, 0.125f); // normalised time 1
    EXPECT_EQ(animator.CurrentStateName(), "Idle");
    // Back in Idle, the scale must be at its rest value again rather than at whatever the falling
    // clip left behind.
    EXPECT_FLOAT_EQ(Sprites(animator).localScale.y, 1.f);
}

TEST_F(AnimationTest, ReactivatedAnimatorStartsOverAtRest) {
    Animator& animator = MakeAnimated("Animations/Piece");
    animator.SetTrigger("wrong");
    Frames(1);
    Frames(1, 0.15f);
    EXPECT_FLOAT_EQ(Sprites(animator).localRotation, 10.f);
    animator.gameObject().SetActive(false); // back to the pool mid-animation
    animator.gameObject().SetActive(true);
    // No frame has run since the object was switched back on, so the rest pose must be restored by
    // the reactivation itself. Otherwise a pooled piece would show its old tilt when reused.
    EXPECT_EQ(Sprites(animator).localRotation, 0.f);
    Frames(1);
    EXPECT_EQ(animator.CurrentStateName(), "Idle");
}

// ---------------------------------------------------------------- clip events

TEST_F(AnimationTest, AClipEventRaisesItsSignalOncePerPass) {
    struct Case {
        const char* name;
        const char* state;
        float dt;
        int frames;
        std::vector<int> expected;
    };
    // Each clip is run once in small steps and once in a single large one. The looping runs cover
    // the same 3.2 s (192 / 60), so the single step has to raise the signal for each of the three
    // passes it jumps over.
    const Case cases[] = {
        {"once, small steps", "Once", 1.f / 60, 120, {1, 2}},
        {"once, one step over everything", "Once", 5.f, 1, {1, 2}},
        {"looping, small steps", "Looping", 1.f / 60, 192, {2, 2, 2}}, // 3.2 s
        {"looping, one step over three passes", "Looping", 3.2f, 1, {2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Animator& animator = MakeAnimated("Animations/Signals");
        std::vector<int> signals;
        // The subscription is held in a variable for the whole run, and it is made before Play so
        // that an early signal is not lost.
        auto subscription = animator.onSignal.Subscribe([&](int s) { signals.push_back(s); });
        animator.Play(c.state);
        Frames(c.frames, c.dt);
        EXPECT_EQ(signals, c.expected);
        // The named message reached the object's components with the same number.
        std::vector<int> messages;
        // Of the signals in these clips, only 2 is also sent as a named message. From {1, 2} the
        // listener therefore hears just {2}, and from the looping clip all three.
        for (int s : c.expected)
            if (s == 2) messages.push_back(2);
        EXPECT_EQ(animator.GetComponent<EffectListener>()->heard, messages);
    }
}

// ---------------------------------------------------------------- layers

TEST_F(AnimationTest, ALayerBlendsOverTheLayersBelowByItsWeight) {
    Animator& animator = MakeAnimated("Animations/Layers");
    struct Case {
        float weight;
        float x;     // base says 10, the overlay 20
        float scale; // only the overlay animates it (3), over the rest value 1
    };
    // The result is below + (overlay - below) * weight. At 0.25 that is 10 + 10 * 0.25 = 12.5 for
    // x and 1 + 2 * 0.25 = 1.5 for the scale. The same animator serves all the cases, and going
    // from weight 1 down to 0.25 shows that a frame does not build on the blended result of the
    // one before.
    for (const Case& c : {Case{0, 10, 1}, Case{0.5f, 15, 2}, Case{1, 20, 3}, Case{0.25f, 12.5f, 1.5f}}) {
        SCOPED_TRACE(c.weight);
        animator.SetLayerWeight(animator.GetLayerIndex("Overlay"), c.weight);
        Frames(1);
        EXPECT_FLOAT_EQ(animator.transform().localPosition.x, c.x);
        EXPECT_FLOAT_EQ(animator.transform().localScale.x, c.scale);
    }
}

TEST_F(AnimationTest, ACrossFadeBlendsTheTwoStates) {
    Animator& animator = MakeAnimated("Animations/Layers");
    Frames(1);
    animator.SetTrigger("go");
    // As with a plain transition, this step only begins the fade, and its 0.1 s are not counted
    // towards the 0.2 s.
    Frames(1, 0.1f); // the fade starts
    EXPECT_TRUE(animator.IsInTransition());
    Frames(1, 0.1f); // half-way through 0.2 s
    // Half-way, the old state's 10 and the new state's 30 mix to 20.
    EXPECT_FLOAT_EQ(animator.transform().localPosition.x, 20.f);
    Frames(1, 0.1f);
    EXPECT_FALSE(animator.IsInTransition());
    EXPECT_EQ(animator.CurrentStateName(), "Right");
    EXPECT_FLOAT_EQ(animator.transform().localPosition.x, 30.f);
}

// ---------------------------------------------------------------- state behaviours

TEST_F(AnimationTest, StateBehavioursHearEnterUpdateAndExit) {
    Animator& a = MakeAnimated("Animations/Behaviours");
    Animator& b = MakeAnimated("Animations/Behaviours");
    // In the first frame each animator enters its state and already updates it; in the second both
    // only update. Animators run in the order they were made, so a's lines come before b's.
    Frames(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"first.Enter First", "first.Update First #1", // a
                                                 "first.Enter First", "first.Update First #1", // b
                                                 "first.Update First #2", "first.Update First #2"}));
    // Only a's weight is read here. Layer 1 is turned on by a behaviour as the state is entered,
    // with no call from the test.
    EXPECT_EQ(a.GetLayerWeight(1), 1.f); // set by the behaviour on entering First
    journal.clear();

    a.SetTrigger("next");
    Frames(1);
    // The old state gets its third update before the transition is taken, and Second is entered
    // without an update in the same frame. Both animators reach #3 on their own; one shared
    // counter would have reached 6.
    EXPECT_EQ(journal, (std::vector<std::string>{"first.Update First #3", "first.Exit First", "second.Enter Second",
                                                 "first.Update First #3"}));
    EXPECT_EQ(b.CurrentStateName(), "First");
}

// ---------------------------------------------------------------- content errors

TEST_F(AnimationTest, ControllerErrorsNameTheFileAndTheField) {
    // The expected text leads from the file to the faulty entry by field names and indexes counted
    // from 0, so keys[2] is the third key. For a broken clip in its own file, the controller's
    // location comes first and the clip file's location follows.
    struct Case {
        const char* file;
        std::string message; // the start of it
    };
    const std::string dir = "content/Animations/Broken/";
    const Case cases[] = {
        {"UnknownParameter", dir + "UnknownParameter.json: layers[0].transitions[0].conditions[0].parameter: "
                                   "unknown parameter \"jump\""},
        {"UnknownState", dir + "UnknownState.json: layers[0].transitions[0].to: unknown state \"Run\""},
        {"BadKeyframes", dir + "BadKeyframes.json: layers[0].states[0].clip.curves[0].keys[2]: times must increase"},
        {"UnknownProperty", dir + "UnknownProperty.json: layers[0].states[0].clip.curves[0].property: "
                                  "unknown property \"colour\""},
        {"BadBehaviourField", dir + "BadBehaviourField.json: layers[0].states[0].behaviours[0].lable: "
                                    "TestJournal has no field \"lable\""},
        {"WrongMode", dir + "WrongMode.json: layers[0].transitions[0].conditions[0].mode: "
                            "\"greater\" does not apply to the flag \"on\""},
        {"BadClipFile", dir + "BadClipFile.json: layers[0].states[0].clip: " + dir +
                            "BadClip.json: curves[0].keys[1]: expected [time, value]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Controllers are asked for without the content folder and the extension, but the error
        // must give the full file name with both.
        auto loaded = AnimationSystem::Of(world).Controller(std::string("Animations/Broken/") + c.file);
        ASSERT_FALSE(loaded.ok());
        // Only the beginning is compared, so the message may go on after it. An error shorter than
        // expected simply compares unequal, since substr stops at the end of the text.
        EXPECT_EQ(loaded.error().substr(0, c.message.size()), c.message);
    }
}

TEST_F(AnimationTest, AnAnimatorWithABrokenControllerSaysSoAndStaysStill) {
    LogCapture log;
    // The error is expected, so it is kept off the test output and read from the capture. The echo
    // is turned on again before the assertions, because a failing ASSERT leaves the test at once
    // and would keep later tests silent.
    Log::SetEchoToStderr(false);
    auto built = world.InstantiateJson(
        Json::parse(R"({ "components": [ { "type": "Animator", "controller": "Animations/Broken/UnknownState" } ] })"),
        "test");
    Log::SetEchoToStderr(true);
    // A controller that cannot be loaded does not fail the object: it is built, and its animator
    // is merely not ready.
    ASSERT_TRUE(built.ok());
    Animator* animator = built.value()->GetComponent<Animator>();
    EXPECT_FALSE(animator->ready());
    EXPECT_TRUE(
        log.Contains("content/Animations/Broken/UnknownState.json: layers[0].transitions[0].to: "
                     "unknown state \"Run\""));
    animator->SetTrigger("anything"); // ignored, no crash
    Frames(3);
    // An animator without a usable controller has no current state, and its name reads as empty
    // text instead of failing.
    EXPECT_EQ(animator->CurrentStateName(), "");
}

// ---------------------------------------------------------------- timeline

TEST_F(AnimationTest, ATimelinePlaysOnceWithItsNoticesAndCompletion) {
    // The large step jumps over the notice at 1.1 s, the signal and the end together. All three
    // must still be reported once, in the order of their times.
    for (float dt : {1.f / 60, 3.f}) {
        SCOPED_TRACE(dt);
        GameObject& star = world.CreateGameObject("star");
        star.AddComponent<SpriteRenderer>();
        auto& timeline = star.AddComponent<Timeline>();
        ASSERT_TRUE(timeline.SetClip("Animations/Clips/StarFlight").ok());
        std::vector<std::string> heard;
        // The text records the x position at the moment of the notice, but only its beginning is
        // compared below, so the exact position is left open.
        timeline.AtTime(1.1f, [&] { heard.push_back("lit at x " + std::to_string(star.transform().localPosition.x)); });
        auto signal = timeline.onSignal.Subscribe([&](int s) { heard.push_back("signal " + std::to_string(s)); });
        auto done = timeline.onCompleted.Subscribe([&] { heard.push_back("completed"); });
        timeline.Play();
        EXPECT_EQ(star.GetComponent<SpriteRenderer>()->color.a, 0.f); // at the clip's start at once

        // The limit of 400 steps, about 6.7 s at the small step, keeps a timeline that never ends
        // from hanging the test.
        for (int i = 0; i < 400 && timeline.isPlaying(); ++i) world.Step(dt);
        ASSERT_EQ(heard.size(), 3u);
        EXPECT_EQ(heard[0].substr(0, 8), "lit at x");
        EXPECT_EQ(heard[1], "signal 9");
        EXPECT_EQ(heard[2], "completed");
        EXPECT_EQ(timeline.normalizedTime(), 1.f);
        // The comparison is exact: however large the last step was, the object must rest on the
        // clip's final value.
        EXPECT_EQ(star.transform().localPosition.x, 4.f);
        Frames(10);
        EXPECT_EQ(heard.size(), 3u); // once
        // The callbacks refer to this pass's local list, so the star is destroyed before the pass
        // ends and the list goes away.
        world.Destroy(star);
        Frames(1);
    }
}

// ---------------------------------------------------------------- particles

TEST_F(AnimationTest, ParticlesFollowTheSeedAndDieAfterTheirLifetime) {
    // Every call builds its own world, so the random numbers depend on the seed alone and not on
    // earlier bursts. The 0.1 s step is shorter than the 0.5 s lifetime, which leaves all eight
    // particles to compare.
    auto burst = [](uint64_t seed) {
        World w{WorldOptions{BW_ENGINE_FIXTURES, seed}};
        GameObject& effect = w.CreateGameObject("sparks");
        effect.transform().localPosition = {1, 2, 0};
        auto& ps = effect.AddComponent<ParticleSystem>();
        ps.Stop(true); // it played its default burst when added
        ps.burstCount = 8;
        ps.lifetime = 0.5f;
        ps.startSpeed = {1, 3};
        ps.gravity = 9.8f;
        ps.Play();
        w.Step(0.1f);
        std::vector<Vec3> positions;
        for (const auto& p : ps.particles()) positions.push_back(p.position);
        return positions;
    };
    EXPECT_EQ(burst(42).size(), 8u);
    // Positions are compared exactly, without a tolerance, because equal seeds must give equal
    // results.
    EXPECT_EQ(burst(42), burst(42));
    EXPECT_NE(burst(42), burst(43));

    GameObject& effect = world.CreateGameObject("explosion");
    // Adding the system to an inactive object keeps it from playing at once, so the settings below
    // are in place before the first burst and no Stop is needed.
    effect.SetActive(false); // as a pooled effect waits
    auto& ps = effect.AddComponent<ParticleSystem>();
    ps.lifetime = 0.5f;
    ps.duration = 0.2f;
    ps.stopAction = ParticleSystem::StopAction::Destroy;
    ps.sizeOverLife = AnimationCurve::Linear(0, 1, 1, 0);
    effect.SetActive(true); // plays its burst of 10
    ps.Emit(3);
    // The burst of 10 and the 3 emitted by hand make 13.
    EXPECT_EQ(ps.particleCount(), 13);
    Frames(1, 0.25f);
    // The 0.2 s duration is over, but the particles live 0.5 s. The stop action has to wait for
    // them, so the effect still exists.
    EXPECT_EQ(ps.particleCount(), 13);
    // At 0.25 s of 0.5 s a particle is half-way through its life, where the curve from 1 down to 0
    // gives 0.5.
    EXPECT_NEAR(ps.particles()[0].size, ps.particles()[0].startSize * 0.5f, 1e-5f);
    // The plain reference must not be used once the effect is destroyed, so a handle is taken
    // beforehand that can report it gone.
    Ref<GameObject> handle = effect.ref();
    Frames(1, 0.3f); // past the lifetime: every particle is gone, and so is the effect
    EXPECT_FALSE(handle);
}

} // namespace
