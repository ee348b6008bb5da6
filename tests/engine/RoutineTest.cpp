// Routines: when they resume, and that they stop with their object.
#include <gtest/gtest.h>

#include <memory>

#include <string>
#include <vector>

#include "engine/World.h"

using namespace engine;

namespace {

// Checks when coroutines resume and what stops them, and further down how event subscriptions, the
// random generator and the manual clock behave. A routine runs up to its first wait inside
// StartCoroutine, and after that it advances only as the world is stepped. Each Runner routine
// writes to its component's log around its waits, so the log's content after a known number of
// frames shows what has resumed. Stopping is checked through the returned handle and through lines
// that must not appear.
constexpr float kFrame = 1.0f / 60.0f;

class Runner : public Component {
public:
    std::vector<std::string> log;

    // The note is taken by value so that it is stored in the coroutine frame; a reference to the
    // caller's temporary would dangle after the first wait.
    Routine WaitThenNote(float seconds, std::string note) {
        co_await WaitForSeconds(seconds);
        log.push_back(note);
    }
    Routine WaitRealThenNote(float seconds, std::string note) {
        co_await WaitForSecondsRealtime(seconds);
        log.push_back(note);
    }
    Routine FramesThenNote(int frames, std::string note) {
        // Each pass suspends once, so the note comes in the third frame for a count of 3. A count
        // of 0 would never suspend.
        for (int i = 0; i < frames; ++i) co_await NextFrame();
        log.push_back(note);
    }
    Routine Inner() {
        log.push_back("inner start");
        co_await NextFrame();
        log.push_back("inner end");
    }
    Routine Outer() {
        log.push_back("outer start");
        // The inner routine starts within this await and runs to its own first wait before control
        // returns to the starter.
        co_await Inner();
        log.push_back("outer end");
    }
    Routine Immediate() {
        log.push_back("ran at once");
        // Makes the function a coroutine although it never waits.
        co_return;
    }
    Routine UntilFlag(bool* flag) {
        // Only the pointer is stored, so the caller's flag has to outlive the wait.
        co_await WaitUntil([flag] { return *flag; });
        log.push_back("flag seen");
    }
    Routine PhysicsThenNote() {
        co_await WaitForFixedUpdate();
        log.push_back("after physics");
    }
    Routine EndOfFrameThenNote() {
        co_await WaitForEndOfFrame();
        log.push_back("end of frame");
    }
    // Takes the address of the handle because the handle is assigned only when StartCoroutine
    // returns. The first wait makes sure that has happened before it is read.
    Routine StopsItself(RoutineHandle* self) {
        co_await NextFrame();
        // Stopping does not unwind the running body; it goes on to the next wait and is never
        // resumed from there.
        StopCoroutine(*self);
        log.push_back("still running until the next wait");
        co_await NextFrame();
        log.push_back("never");
    }
    Routine DeactivatesOwner() {
        co_await NextFrame();
        // Stops the object's routines, including this one, in the middle of its own run, with the
        // same effect as stopping itself.
        gameObject().SetActive(false);
        co_await NextFrame();
        log.push_back("never");
    }
};

class RoutineTest : public ::testing::Test {
protected:
    World world;
    // Must stay below the world, because members are initialised in order of declaration and this
    // one is built from it.
    Runner& runner = world.CreateGameObject("runner").AddComponent<Runner>();

    void Frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) world.Step(dt);
    }
};

TEST_F(RoutineTest, StartsAtOnceAndFinishesWithoutWaiting) {
    auto handle = runner.StartCoroutine(runner.Immediate());
    // No frame has run yet, so the text can only come from StartCoroutine itself.
    EXPECT_EQ(runner.log, std::vector<std::string>{"ran at once"});
    EXPECT_FALSE(handle.IsRunning());
}

TEST_F(RoutineTest, WaitForSecondsFollowsTheTimeScale) {
    runner.StartCoroutine(runner.WaitThenNote(1.0f, "scaled"));
    runner.StartCoroutine(runner.WaitRealThenNote(1.0f, "real"));
    world.time().timeScale = 0.5f;
    Frames(61); // a little over one real second, half a second of game time
    EXPECT_EQ(runner.log, std::vector<std::string>{"real"});
    // In total 121 frames are about 2.017 real seconds and 1.008 of game time, just past the
    // scaled wait. The one extra frame leaves room for rounding.
    Frames(60);
    EXPECT_EQ(runner.log, (std::vector<std::string>{"real", "scaled"}));
}

TEST_F(RoutineTest, FrozenTimeHoldsScaledWaitsOnly) {
    world.time().timeScale = 0;
    runner.StartCoroutine(runner.WaitThenNote(0.1f, "scaled"));
    runner.StartCoroutine(runner.FramesThenNote(3, "frames"));
    // Two real seconds pass but no game time, so the 0.1 s wait never ends while the frame count
    // goes on as usual.
    Frames(120);
    EXPECT_EQ(runner.log, std::vector<std::string>{"frames"});
}

TEST_F(RoutineTest, SkipTimeScaleRunsLongWaitsInOneFrame) {
    world.time().timeScale = 100;
    runner.StartCoroutine(runner.WaitThenNote(1.5f, "done"));
    // One frame of 1/60 s at scale 100 is about 1.67 s of game time, more than the 1.5 s waited
    // for.
    Frames(1);
    EXPECT_EQ(runner.log, std::vector<std::string>{"done"});
}

TEST_F(RoutineTest, NextFrameWaitsExactlyOneFramePerAwait) {
    runner.StartCoroutine(runner.FramesThenNote(3, "three"));
    Frames(2);
    EXPECT_TRUE(runner.log.empty());
    Frames(1);
    EXPECT_EQ(runner.log, std::vector<std::string>{"three"});
}

TEST_F(RoutineTest, AwaitingAnotherRoutineResumesWhenItEnds) {
    runner.StartCoroutine(runner.Outer());
    EXPECT_EQ(runner.log, (std::vector<std::string>{"outer start", "inner start"}));
    Frames(1);
    // Both endings fall in the same frame: the outer routine resumes as soon as the inner one
    // ends, without losing another frame.
    EXPECT_EQ(runner.log, (std::vector<std::string>{"outer start", "inner start", "inner end", "outer end"}));
}

TEST_F(RoutineTest, WaitUntilChecksEveryFrame) {
    bool flag = false;
    runner.StartCoroutine(runner.UntilFlag(&flag));
    Frames(5);
    EXPECT_TRUE(runner.log.empty());
    flag = true;
    // The flag was set between frames, and the next frame is the first that can see it.
    Frames(1);
    EXPECT_EQ(runner.log, std::vector<std::string>{"flag seen"});
}

TEST_F(RoutineTest, PhysicsAndEndOfFrameWaits) {
    runner.StartCoroutine(runner.PhysicsThenNote());
    runner.StartCoroutine(runner.EndOfFrameThenNote());
    world.Update(0.01f); // no physics step yet, and the frame has not ended
    EXPECT_TRUE(runner.log.empty());
    // Releases only the end-of-frame wait; the routine waiting for physics stays suspended.
    world.EndFrame();
    EXPECT_EQ(runner.log, std::vector<std::string>{"end of frame"});
    world.Step(0.01f); // the accumulated 0.02 s make one physics step
    EXPECT_EQ(runner.log, (std::vector<std::string>{"end of frame", "after physics"}));
}

TEST_F(RoutineTest, DeactivationStopsEveryRoutineOfTheObject) {
    auto a = runner.StartCoroutine(runner.WaitThenNote(0.1f, "a"));
    // This one is suspended inside the inner routine, so stopping it must also stop the one it
    // awaits, and "inner end" never appears.
    auto b = runner.StartCoroutine(runner.Outer());
    runner.gameObject().SetActive(false);
    // Read before any step, because deactivation stops the routines at once.
    EXPECT_FALSE(a.IsRunning());
    EXPECT_FALSE(b.IsRunning());
    runner.gameObject().SetActive(true);
    // Half a second, well past the 0.1 s that the first routine was waiting for.
    Frames(30);
    EXPECT_EQ(runner.log, (std::vector<std::string>{"outer start", "inner start"}))
        << "stopped routines do not come back when the object is active again";
}

TEST_F(RoutineTest, DisablingTheComponentDoesNotStopItsRoutines) {
    runner.StartCoroutine(runner.WaitThenNote(0.05f, "kept"));
    runner.SetEnabled(false);
    Frames(10);
    EXPECT_EQ(runner.log, std::vector<std::string>{"kept"});
}

TEST_F(RoutineTest, InactiveParentStopsRoutinesOfChildren) {
    GameObject& parent = world.CreateGameObject("parent");
    auto& child = world.CreateGameObject("child", &parent).AddComponent<Runner>();
    auto h = child.StartCoroutine(child.WaitThenNote(0.05f, "x"));
    // The child's own active flag is not touched; it becomes inactive through its parent, and that
    // is enough to stop its routine.
    parent.SetActive(false);
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, DestroyStopsRoutinesAndStartOnInactiveObjectIsRefused) {
    auto h = runner.StartCoroutine(runner.WaitThenNote(0.05f, "x"));
    world.Destroy(runner.gameObject());
    Frames(1);
    EXPECT_FALSE(h.IsRunning());
    // Looks past the handle to the scheduler, so no routine is left behind there.
    EXPECT_EQ(world.routines().RunningCount(), 0u);

    auto& other = world.CreateGameObject("other").AddComponent<Runner>();
    other.gameObject().SetActive(false);
    // Refusal shows as a handle that is not running, so callers get something they can query.
    EXPECT_FALSE(other.StartCoroutine(other.WaitThenNote(0.05f, "x")).IsRunning());
}

TEST_F(RoutineTest, RoutineStoppingItselfOrItsOwnerEndsAtItsNextWait) {
    RoutineHandle self;
    self = runner.StartCoroutine(runner.StopsItself(&self));
    // The first frame passes the first wait, stops the routine and logs; the two further frames
    // prove it is not resumed.
    Frames(3);
    EXPECT_EQ(runner.log, std::vector<std::string>{"still running until the next wait"});

    auto& other = world.CreateGameObject("other").AddComponent<Runner>();
    auto h = other.StartCoroutine(other.DeactivatesOwner());
    Frames(3);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(other.log.empty());
}

TEST_F(RoutineTest, InvokeAndInvokeRepeating) {
    int once = 0, repeated = 0;
    runner.Invoke([&] { ++once; }, 0.1f);
    auto h = runner.InvokeRepeating([&] { ++repeated; }, 0.0f, 0.25f);
    Frames(61); // just over one second
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeated, 5); // at 0, 0.25, 0.5, 0.75 and 1.0 s
    runner.StopCoroutine(h);
    // Another second would have added four calls, at 1.25, 1.5, 1.75 and 2.0 s, had the repetition
    // not been stopped.
    Frames(60);
    EXPECT_EQ(repeated, 5);
}

class Listener : public Component {
public:
    int heard = 0;
    void Listen(Event<int>& e) {
        // Subscribing with the component as owner ties the listener to its state, so there is no
        // token to keep here.
        e.Subscribe(*this, [this](int v) { heard += v; });
    }
};

TEST(EventTest, ComponentSubscriptionsDetachOnDisableAndDestroy) {
    World world;
    Event<int> event;
    auto& a = world.CreateGameObject("a").AddComponent<Listener>();
    auto& b = world.CreateGameObject("b").AddComponent<Listener>();
    a.Listen(event);
    b.Listen(event);
    event.Invoke(1);
    a.SetEnabled(false);
    event.Invoke(10);
    world.Destroy(b.gameObject());
    world.Step(0.01f);
    event.Invoke(100);
    // The values 1, 10 and 100 add up to a different sum for each set of calls heard, so 1 means
    // only the first call arrived.
    EXPECT_EQ(a.heard, 1);
    // Zero shows that the subscriptions were removed from the list and not merely skipped.
    EXPECT_EQ(event.ListenerCount(), 0u);
}

TEST(EventTest, TokenDetachesAndListenersAddedDuringInvokeWaitForTheNextOne) {
    Event<> event;
    int calls = 0;
    // Declared outside the block so that the late listener outlives the first one's token.
    Subscription late;
    {
        Subscription token = event.Subscribe([&] {
            ++calls;
            // The check keeps a repeated call from subscribing again and replacing the late
            // listener.
            if (!late.Attached()) late = event.Subscribe([&] { calls += 100; });
        });
        event.Invoke();
        EXPECT_EQ(calls, 1);
    }
    event.Invoke(); // the first listener's token is gone; the late one runs now
    // 1 from the first call plus 100 from the late listener. A first listener still attached would
    // have made it 102.
    EXPECT_EQ(calls, 101);
}

// The list is walked in place, so a listener that changes it mid-call must
// not disturb the call: the ones it detaches are skipped, the one it adds
// (enough to move the list in memory) waits, and one that destroys the event
// ends the call without touching it again.
TEST(EventTest, ListenersMayDetachAddOrDestroyDuringTheCall) {
    Event<int> event;
    std::vector<std::string> heard;
    std::vector<Subscription> added;
    // Declared before the first listener, which captures it by reference, and filled in
    // afterwards.
    Subscription second;
    Subscription first = event.Subscribe([&](int v) {
        heard.push_back("first " + std::to_string(v));
        second.Detach();
        for (int i = 0; i < 64; ++i) added.push_back(event.Subscribe([](int) {}));
        first.Detach();
    });
    second = event.Subscribe([&](int v) { heard.push_back("second " + std::to_string(v)); });
    Subscription third = event.Subscribe([&](int v) { heard.push_back("third " + std::to_string(v)); });
    event.Invoke(1);
    event.Invoke(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"first 1", "third 1", "third 2"}));
    // The 64 added listeners and the third one remain; the first and second are detached.
    EXPECT_EQ(event.ListenerCount(), 65u);

    auto doomed = std::make_unique<Event<>>();
    int after = 0;
    // Destroys the event from inside its own call, while the second subscriber is still waiting
    // for its turn.
    Subscription ender = doomed->Subscribe([&] { doomed.reset(); });
    Subscription never = doomed->Subscribe([&] { ++after; });
    doomed->Invoke();
    EXPECT_EQ(doomed, nullptr);
    EXPECT_EQ(after, 0) << "no listener runs after the event is gone";
    // Both tokens now refer to an event that no longer exists, and letting go of them must work
    // all the same.
    ender = Subscription();
    never = Subscription();
}

TEST(RandomTest, SameSeedSameDrawsAndRangesStayInBounds) {
    Random a(42), b(42);
    for (int i = 0; i < 1000; ++i) {
        const int x = a.Range(-3, 4);
        // Each draw from one generator is matched by the same draw from the other; a missing one
        // would shift the two sequences apart.
        EXPECT_EQ(x, b.Range(-3, 4));
        EXPECT_GE(x, -3);
        // The upper bound of an integer range is exclusive, so -3 to 4 gives -3 up to 3, while
        // Value() may reach 1 itself.
        EXPECT_LT(x, 4);
        const float f = a.Value();
        EXPECT_EQ(f, b.Value());
        EXPECT_GE(f, 0.0f);
        EXPECT_LE(f, 1.0f);
    }
    EXPECT_EQ(a.Range(5, 5), 5) << "an empty range gives its lower end";
}

TEST(ClockTest, ManualClockAdvancesAndKeepsItsOffset) {
    ManualClock clock(std::chrono::system_clock::time_point{} + std::chrono::hours(24), 3600);
    clock.Advance(std::chrono::seconds(90));
    // The clock starts 24 hours after the epoch, which is 86400 s, and the advance adds 90.
    EXPECT_DOUBLE_EQ(clock.UnixSeconds(), 86400.0 + 90.0);
    // The offset of 3600 s separates local time from UTC and is not changed by advancing.
    EXPECT_EQ(clock.NowLocal() - clock.NowUtc(), std::chrono::seconds(3600));
}

} // namespace
