// The headless harness drives a scene the way a player would: taps on UI and on
// pieces in the world go through the same routing as the window's.
#include <gtest/gtest.h>

#include "engine/ComponentRegistry.h"
#include "engine/Harness.h"
#include "engine/PointerHandlers.h"

using namespace engine;

namespace {

class Probe : public Component {
public:
    int count = 0;
    void Count() { ++count; }
};
// Registers Count under a name. The test never calls it directly; the tap on the scene's button
// has to lead to it.
BW_REGISTER_COMPONENT(Probe, "HarnessProbe") { r.Operation("Count", &Probe::Count); }

class Piece : public Component, public IPointerDownHandler {
public:
    int presses = 0;
    void OnPointerDown(const PointerEventData&) override { ++presses; }
};
BW_REGISTER_COMPONENT(Piece, "HarnessPiece") {}

TEST(HarnessTest, TapsReachButtonsAndPiecesButNotEmptyWorld) {
    Harness harness(WorldOptions{BW_ENGINE_FIXTURES});
    auto loaded = harness.LoadScene("HarnessPlayground");
    ASSERT_TRUE(loaded) << loaded.error();
    auto* probe = harness.world().Find("Game")->GetComponent<Probe>();
    auto* piece = harness.world().Find("Piece")->GetComponent<Piece>();

    // Both counters are checked after each tap, so a tap that also reached the other target would
    // show.
    ASSERT_TRUE(harness.TapObject("Canvas/Count"));
    EXPECT_EQ(probe->count, 1);
    EXPECT_EQ(piece->presses, 0);

    ASSERT_TRUE(harness.TapObject("Piece"));
    EXPECT_EQ(piece->presses, 1);
    EXPECT_EQ(probe->count, 1);

    // Nothing stands at this point, so the piece's counter must stay at one.
    harness.TapWorld({-2, -3, 0});
    EXPECT_EQ(piece->presses, 1);
    EXPECT_FALSE(harness.TapObject("Nobody"));
}

TEST(HarnessTest, RunUntilStopsAtTheConditionOrTheLimit) {
    Harness harness;
    int frames = 0;
    // Runs once per frame, which lets the condition below stop at an exact frame.
    harness.beforeFrame = [&] { ++frames; };
    EXPECT_TRUE(harness.RunUntil([&] { return frames == 10; }, 1.0f));
    EXPECT_EQ(frames, 10);
    // This condition is never met, so the run uses up its half second and reports false.
    EXPECT_FALSE(harness.RunUntil([] { return false; }, 0.5f));
    harness.RunFor(1.0f);
    // The limit and this run add up to 1.5 seconds, and the ten earlier frames come on top, hence
    // at least.
    EXPECT_GE(harness.world().time().time, 1.0f + 0.5f);
}

} // namespace
