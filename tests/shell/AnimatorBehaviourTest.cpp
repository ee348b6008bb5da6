// The two animator-state behaviours on a face: the blinker's rhythm (a short
// draw turns into a double blink, then the longest pause) and the layer switch.
#include <gtest/gtest.h>

#include <vector>

#include "engine/Animator.h"
#include "engine/StateBehaviourRegistry.h"
#include "engine/World.h"

namespace {

// Counts entries into the state it sits on, with the animator step they happened in.
class EntryCounter : public engine::StateBehaviour {
public:
    static std::vector<int>& Entries() {
        static std::vector<int> entries;
        return entries;
    }
    static int& StepNumber() {
        static int step = 0;
        return step;
    }
    void OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo&, int) override {
        Entries().push_back(StepNumber());
    }
};
BW_REGISTER_STATE_BEHAVIOUR(EntryCounter, "ShellTestEntries") {}

engine::Animator& Face(engine::World& world, const char* controller) {
    auto built = world.InstantiateJson(
        engine::Json::parse(std::string(R"({"name":"Face","components":[{"type":"Animator","controller":")") +
                            controller + R"("}]})"),
        "test face");
    EXPECT_TRUE(built) << built.error();
    return *built.value()->GetComponent<engine::Animator>();
}

TEST(AutomaticBlinker, AShortDrawBlinksTwiceInARowThenWaitsTheLongestPause) {
    engine::World world{engine::WorldOptions{BW_FIXTURES}};
    EntryCounter::Entries().clear();
    auto& face = Face(world, "Animations/Face"); // blinks drawn from 1 s to 3 s
    ASSERT_TRUE(face.ready());
    const float step = 0.05f;
    for (int i = 1; i <= 1200; ++i) {
        EntryCounter::StepNumber() = i;
        world.Step(step);
    }
    const std::vector<int>& blinks = EntryCounter::Entries();
    ASSERT_GE(blinks.size(), 20u) << "a minute of blinking";
    int doubles = 0;
    for (std::size_t i = 1; i + 1 < blinks.size(); ++i) {
        const float gap = static_cast<float>(blinks[i] - blinks[i - 1]) * step;
        const float next = static_cast<float>(blinks[i + 1] - blinks[i]) * step;
        SCOPED_TRACE("blink " + std::to_string(i));
        if (gap <= 2 * step) {
            // the second blink of a pair: then the longest pause, never a third blink at once
            ++doubles;
            EXPECT_NEAR(next, 3.0f, 2 * step);
        } else {
            // a single blink waits its draw, and a draw below 1.5 s never waits at all
            EXPECT_TRUE(next <= 2 * step || (next >= 1.5f - step && next <= 3.0f + 2 * step)) << next;
        }
    }
    EXPECT_GT(doubles, 0) << "a draw below 1.5 s turns into a double blink";
}

TEST(ControlLayer, EnteringTheStateSwitchesTheListedLayers) {
    engine::World world{engine::WorldOptions{BW_FIXTURES}};
    auto& face = Face(world, "Animations/Moods");
    ASSERT_TRUE(face.ready());
    world.Step(0.1f);
    EXPECT_FLOAT_EQ(face.GetLayerWeight(1), 0.f);
    EXPECT_FLOAT_EQ(face.GetLayerWeight(2), 1.f);
    face.SetTrigger("tired");
    world.Step(0.1f);
    world.Step(0.1f);
    EXPECT_FLOAT_EQ(face.GetLayerWeight(1), 1.f);
    EXPECT_FLOAT_EQ(face.GetLayerWeight(2), 0.f);
}

} // namespace
