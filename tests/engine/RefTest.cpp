// Weak handles: empty once the target is destroyed, and, for objects a pool
// hands out, empty in any checkout other than the one they were taken in.
#include <gtest/gtest.h>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/World.h"

using namespace engine;

namespace {

class Marker : public Component {};

TEST(Ref, ReadsEmptyOnceTheTargetIsDestroyed) {
    World world;
    auto& object = world.CreateGameObject("piece");
    auto& marker = object.AddComponent<Marker>();
    Ref<GameObject> toObject = object.ref();
    Ref<Marker> toMarker = marker.ref<Marker>();
    ASSERT_TRUE(toObject && toMarker);
    world.Destroy(object);
    world.Step(0.02f);
    EXPECT_FALSE(toObject);
    EXPECT_FALSE(toMarker);
    EXPECT_TRUE(toMarker == nullptr);
}

TEST(Ref, AHandleFromOneCheckoutReadsEmptyInTheNext) {
    World world;
    auto& object = world.CreateGameObject("pooled");
    auto& marker = object.AddComponent<Marker>();
    const Ref<Marker> built = marker.ref<Marker>(); // taken before any checkout: the object's own
    object.NextGeneration();                        // handed out
    const Ref<Marker> firstOut = marker.ref<Marker>();
    const Ref<Component> widened = firstOut; // a wider handle keeps the checkout it came from
    ASSERT_EQ(firstOut.get(), &marker);
    object.NextGeneration(); // back in the pool
    EXPECT_FALSE(firstOut);
    EXPECT_FALSE(widened);
    EXPECT_EQ(firstOut.get(), nullptr);
    object.NextGeneration(); // handed out again
    EXPECT_FALSE(firstOut) << "a handle from the first checkout reached the second";
    EXPECT_EQ(marker.ref<Marker>().get(), &marker);
    EXPECT_EQ(built.get(), &marker) << "handles the object holds from its building must keep working";
}

} // namespace
