// Scrolling the map: the camera stays within the map, follows a drag, glides
// after it, and leaves drags over the header alone.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Camera.h"
#include "engine/Harness.h"
#include "platform/fake/FakePreferences.h"
#include "screens/MapCamera.h"

namespace {

using engine::Vec2;
using Zephrane::MapScripts::MapCamera;

// The position asked of SetPosition and the camera centre that should result.
struct ClampCase {
    Vec2 wanted;
    Vec2 expected;
};

class MapCameraClamp : public ::testing::TestWithParam<ClampCase> {};

// A map 10 wide and 30 tall around the origin, seen through a 7.2 x 12.8 view.
TEST_P(MapCameraClamp, KeepsTheWholeViewInsideTheBounds) {
    engine::Harness harness;
    auto& object = harness.world().CreateGameObject("Camera");
    // This is half the view's height, so the view is 12.8 tall; its half width is 3.6.
    object.AddComponent<engine::Camera>().orthographicSize = 6.4f;
    auto& camera = object.AddComponent<MapCamera>();
    // Left, bottom, width, height: x runs from -5 to 5 and y from -15 to 15.
    camera.Bounds = {-5, -15, 10, 30};
    camera.SetPosition(GetParam().wanted);
    EXPECT_NEAR(object.transform().position().x, GetParam().expected.x, 1e-4);
    EXPECT_NEAR(object.transform().position().y, GetParam().expected.y, 1e-4);
}

// The centre may go as far as 1.4 sideways and 8.6 up or down. A wanted y of 40 becomes 15 - 6.4 =
// 8.6, and a wanted x of 9 becomes 5 - 3.6 = 1.4 while its y of 2 is kept.
INSTANTIATE_TEST_SUITE_P(Positions, MapCameraClamp,
                         ::testing::Values(ClampCase{{0, 0}, {0, 0}},            // inside
                                           ClampCase{{0, 40}, {0, 15 - 6.4f}},   // past the top
                                           ClampCase{{0, -40}, {0, -15 + 6.4f}}, // past the bottom
                                           ClampCase{{9, 2}, {5 - 3.6f, 2}},     // past the right side
                                           ClampCase{{-9, -3}, {-5 + 3.6f, -3}}  // past the left side
                                           ));

TEST(MapCameraNarrowBounds, AMapNarrowerThanTheViewStaysCentred) {
    engine::Harness harness;
    auto& object = harness.world().CreateGameObject("Camera");
    object.AddComponent<engine::Camera>().orthographicSize = 6.4f;
    auto& camera = object.AddComponent<MapCamera>();
    // The map spans x 1 to 5, only 4 wide against a view of 7.2, so no centre fits both sides. The
    // middle, 1 + 2 = 3, is used whatever x was asked for.
    camera.Bounds = {1, -20, 4, 40};
    camera.SetPosition({-3, 0});
    EXPECT_NEAR(object.transform().position().x, 3, 1e-4);
}

class MapCameraDrag : public ::testing::Test {
protected:
    void SetUp() override {
        harness.world().ProvideService<platform::Preferences>(std::make_shared<platform::FakePreferences>());
        ASSERT_TRUE(harness.LoadScene("map"));
        harness.Frame();
        camera = harness.world().FindObjectOfType<MapCamera>();
        ASSERT_NE(camera, nullptr);
        // As wide as the view, so x cannot move, and tall enough that the drag and glide tests
        // stay clear of the ends.
        camera->Bounds = {-3.6f, -50, 7.2f, 100};
        camera->SetPosition({0, 0});
    }
    float Y() { return camera->transform().position().y; }

    engine::Harness harness{engine::WorldOptions{BW_FIXTURES}};
    MapCamera* camera = nullptr;
};

TEST_F(MapCameraDrag, TheMapFollowsTheFingerThenGlidesAndStops) {
    // Dragging the map down by 200 canvas units shows what lies above: the camera rises 2 units.
    auto& input = harness.world().input();
    input.QueuePointer({engine::PointerPhase::Down, {360, 500}, 0});
    harness.Frame();
    // Ten moves of 20 units, one per frame, take the finger from 500 to 300; 100 canvas units make
    // one world unit.
    for (int step = 1; step <= 10; ++step) {
        input.QueuePointer({engine::PointerPhase::Move, {360, 500 - 20.f * static_cast<float>(step)}, 0});
        harness.Frame();
    }
    EXPECT_NEAR(Y(), 2.f, 1e-4);
    // Released where the last move ended, so any further rise comes from the glide and not from
    // the drag.
    input.QueuePointer({engine::PointerPhase::Up, {360, 300}, 0});
    harness.Frame();
    const float released = Y();
    EXPECT_GT(released, 2.f) << "the release lets it glide on";
    harness.RunFor(0.2f);
    EXPECT_GT(Y(), released);
    harness.RunFor(3);
    const float resting = Y();
    harness.RunFor(1);
    EXPECT_FLOAT_EQ(Y(), resting) << "the glide dies out";
    EXPECT_LT(resting, 2.f + 3.f) << "and does not run far";
}

TEST_F(MapCameraDrag, ADragThatStartsOnTheHeaderDoesNotScroll) {
    // Anywhere else this drag of 300 units would raise the camera by 3. The second that follows
    // would also reveal a glide.
    harness.Drag({360, 1200}, {360, 900}, 10);
    harness.RunFor(1);
    EXPECT_FLOAT_EQ(Y(), 0.f);
}

TEST_F(MapCameraDrag, ScrollingStopsAtTheTopOfTheMap) {
    // The top edge is at -6.4 + 14 = 7.6, so the centre can rise to 7.6 - 6.4 = 1.2, well short of
    // the 8 units this drag asks for.
    camera->Bounds = {-3.6f, -6.4f, 7.2f, 14.f};
    harness.Drag({360, 900}, {360, 100}, 10);
    // The glide must not carry the camera past the edge either.
    harness.RunFor(2);
    EXPECT_NEAR(Y(), 14.f - 6.4f - 6.4f, 1e-4);
}

} // namespace
