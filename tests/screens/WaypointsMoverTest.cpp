// The marker's walk along straight and curved roads, forwards and back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Harness.h"
#include "screens/Path.h"
#include "screens/WaypointsMover.h"

namespace {

using engine::Vec3;
using Zephrane::MapScripts::Path;
using Zephrane::MapScripts::WaypointsMover;

// A walk between two waypoints, given as indexes into the path's list. The name becomes part of
// the test's name, so it must be unique and made of letters, digits or underscores.
struct WalkCase {
    const char* name;
    bool curved;
    int from;
    int to;
};

class WaypointsMoverTest : public ::testing::TestWithParam<WalkCase> {
protected:
    // Builds the same road for every case; only IsCurved differs. Along straight lines its four
    // parts are about 2.2, 2.8, 3.6 and 4 units long.
    void SetUp() override {
        auto& road = harness.world().CreateGameObject("Road");
        path = &road.AddComponent<Path>();
        path->IsCurved = GetParam().curved;
        // A zigzag with a long tail, so the parts differ in length and direction.
        for (Vec3 p : {Vec3{0, 0}, Vec3{2, 1}, Vec3{0, 3}, Vec3{3, 5}, Vec3{3, 9}}) {
            auto& waypoint = harness.world().CreateGameObject("Waypoint", &road);
            waypoint.transform().SetPosition(p);
            // The order of this list is the order of the road, so the index of a waypoint is also
            // its place in the walk.
            path->Waypoints.push_back(waypoint.ref());
        }
        auto& marker = harness.world().CreateGameObject("Marker");
        mover = &marker.AddComponent<WaypointsMover>();
        mover->Path = path->ref<Path>();
        mover->Speed = 5;
        harness.Frame();
    }
    engine::GameObject* Waypoint(int i) { return path->Waypoints[static_cast<std::size_t>(i)].get(); }

    // Declared first because path and mover point at components in its world.
    engine::Harness harness;
    Path* path = nullptr;
    WaypointsMover* mover = nullptr;
};

TEST_P(WaypointsMoverTest, ReachesTheFinishAndReportsItOnce) {
    const WalkCase walk = GetParam();
    int finished = 0;
    mover->Move(Waypoint(walk.from), Waypoint(walk.to), [&] { ++finished; });
    // No frame has run since Move, so the marker must jump to the start within the call itself.
    EXPECT_EQ(mover->transform().position(), Waypoint(walk.from)->transform().position()) << "the walk starts at from";

    // Every waypoint in between is passed on the way.
    std::vector<int> passed;
    // The condition doubles as a recorder: it notes each new currentIndex before it tests for the
    // end, so the last waypoint is included. An index that was jumped over would be missing from
    // the list.
    ASSERT_TRUE(harness.RunUntil(
        [&] {
            if (passed.empty() || passed.back() != mover->currentIndex) passed.push_back(mover->currentIndex);
            return finished > 0;
        },
        30));
    // Runs on after the finish, so a second report would be counted.
    harness.RunFor(1);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(mover->isMoving);
    const Vec3 end = Waypoint(walk.to)->transform().position();
    EXPECT_NEAR(mover->transform().position().x, end.x, 1e-4);
    EXPECT_NEAR(mover->transform().position().y, end.y, 1e-4);
    // Walking from 3 to 1 gives step -1, and the loop stops at 0, so the expected list is 3, 2, 1
    // with both ends included.
    const int step = walk.from < walk.to ? 1 : -1;
    std::vector<int> expected;
    for (int i = walk.from; i != walk.to + step; i += step) expected.push_back(i);
    EXPECT_EQ(passed, expected);
}

// Covers both directions on both kinds of road, and a walk over one single part.
INSTANTIATE_TEST_SUITE_P(Roads, WaypointsMoverTest,
                         ::testing::Values(WalkCase{"StraightForward", false, 0, 4},
                                           WalkCase{"StraightBack", false, 3, 1}, WalkCase{"CurvedForward", true, 0, 4},
                                           WalkCase{"CurvedBack", true, 4, 1}, WalkCase{"CurvedOnePart", true, 2, 3}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(WaypointsMoverCurve, PassesThroughEveryWaypointAndBendsBetweenThem) {
    engine::Harness harness;
    auto& road = harness.world().CreateGameObject("Road");
    auto& path = road.AddComponent<Path>();
    path.IsCurved = true;
    for (Vec3 p : {Vec3{0, 0}, Vec3{2, 2}, Vec3{0, 4}, Vec3{0, 6}}) {
        auto& waypoint = harness.world().CreateGameObject("Waypoint", &road);
        waypoint.transform().SetPosition(p);
        path.Waypoints.push_back(waypoint.ref());
    }
    // Part 1 runs from waypoint 1 to waypoint 2, with 0 and 1 as its two ends.
    EXPECT_EQ(path.PointOnPart(1, 0), (Vec3{2, 2}));
    EXPECT_EQ(path.PointOnPart(1, 1), (Vec3{0, 4}));
    // The middle of a curved part leaves the straight chord; its length is longer than the chord.
    const Vec3 middle = path.PointOnPart(1, 0.5f);
    // The chord from (2, 2) to (0, 4) has its middle at x = 1, so any clear distance from 1 shows
    // a bend.
    EXPECT_GT(std::abs(middle.x - 1.f), 0.05f);
    EXPECT_GT(path.GetLength(1), Vec3::Distance({2, 2}, {0, 4}));
    // The same path is switched to straight, and its length must follow at once: the square root
    // of 8, about 2.83.
    path.IsCurved = false;
    EXPECT_FLOAT_EQ(path.GetLength(1), Vec3::Distance({2, 2}, {0, 4}));
}

TEST(WaypointsMoverOffRoad, AWaypointOffThePathStillArrives) {
    engine::Harness harness;
    auto& road = harness.world().CreateGameObject("Road");
    auto& path = road.AddComponent<Path>();
    auto& stray = harness.world().CreateGameObject("Stray");
    stray.transform().SetPosition({5, 5});
    auto& mover = harness.world().CreateGameObject("Marker").AddComponent<WaypointsMover>();
    mover.Path = path.ref<Path>();
    int finished = 0;
    // The path has no waypoints at all, and the start is also the goal. The callback has to come
    // from within Move, as no frame is run before the check.
    mover.Move(&stray, &stray, [&] { ++finished; });
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(mover.transform().position(), (Vec3{5, 5}));
}

} // namespace
