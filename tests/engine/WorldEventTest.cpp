// Events and hooks declared static but kept per world: a new world hears nothing
// an earlier world subscribed, and a world ending takes its listeners with it.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Component.h"
#include "engine/World.h"
#include "engine/WorldEvent.h"

using namespace engine;

namespace {

// Static events and hooks are driven through worlds opened and closed in nested scopes, and what
// they answer depends on which world is current at that moment. Constructing a World makes it
// current and the end of its scope gives way to the one before, so the braces in these tests
// decide whose listeners are counted or called.
struct Announcer {
    static WorldEvent<int> OnNumber;
    static WorldHook<int(int)> transform;
};
WorldEvent<int> Announcer::OnNumber;
WorldHook<int(int)> Announcer::transform;

class Listener : public Component {
public:
    int heard = 0;
    void Awake() override {
        // The lambda holds a bare this, so the subscription must not outlive the component;
        // passing *this ties the two together.
        Announcer::OnNumber.Subscribe(*this, [this](int n) { heard += n; });
    }
};

TEST(WorldEvent, EachWorldStartsWithNoListeners) {
    int heard = 0;
    {
        World first;
        auto token = Announcer::OnNumber.Subscribe([&](int n) { heard += n; });
        Announcer::OnNumber.Invoke(2);
        EXPECT_EQ(Announcer::OnNumber.ListenerCount(), 1u);
        {
            World second; // current while it lives
            EXPECT_EQ(Announcer::OnNumber.ListenerCount(), 0u);
            Announcer::OnNumber.Invoke(10);
        }
        // The first world is current again, so heard goes from 2 to 5; had the 10 leaked across,
        // it would be 15.
        Announcer::OnNumber.Invoke(3);
    }
    EXPECT_EQ(heard, 5) << "the second world's notice reached the first world's listener";
    World third;
    EXPECT_EQ(Announcer::OnNumber.ListenerCount(), 0u);
}

TEST(WorldEvent, AComponentListensInItsOwnWorldUntilItIsDestroyed) {
    World world;
    auto& listener = world.CreateGameObject("ear").AddComponent<Listener>();
    Announcer::OnNumber.Invoke(4);
    EXPECT_EQ(listener.heard, 4);
    world.Destroy(listener.gameObject());
    // The count is read only after a step has run, and listener must not be touched from here on.
    world.Step(0.02f);
    EXPECT_EQ(Announcer::OnNumber.ListenerCount(), 0u);
}

TEST(WorldEvent, AnInvokeOutsideAnyWorldReachesNobody) {
    ASSERT_EQ(World::CurrentOrNull(), nullptr);
    Announcer::OnNumber.Invoke(1); // must not crash
    EXPECT_EQ(Announcer::OnNumber.ListenerCount(), 0u);
    EXPECT_FALSE(Announcer::transform);
}

TEST(WorldHook, IsUnsetInEveryNewWorld) {
    {
        World first;
        Announcer::transform = [](int n) { return n * 2; };
        ASSERT_TRUE(Announcer::transform);
        EXPECT_EQ(Announcer::transform(21), 42);
    }
    World second;
    EXPECT_FALSE(Announcer::transform);
}

} // namespace
