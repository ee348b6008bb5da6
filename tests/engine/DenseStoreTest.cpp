// The dense store: places side by side, reused once given back, aligned as
// their class asks; and components made through it built and destroyed as
// any other.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "engine/Component.h"
#include "engine/DenseStore.h"
#include "engine/GameObject.h"
#include "engine/World.h"

using namespace engine;

namespace {

TEST(DenseStore, PlacesLieSideBySideAndAreReusedOnceGivenBack) {
    DenseStore store(40, 64); // rounded up to whole alignments: 64 bytes a place
    std::vector<char*> places;
    for (int i = 0; i < 1000; ++i) places.push_back(static_cast<char*>(store.Take()));
    for (std::size_t i = 1; i < places.size(); ++i) EXPECT_EQ(places[i] - places[i - 1], 64) << "place " << i;
    for (char* place : places) EXPECT_EQ(reinterpret_cast<std::uintptr_t>(place) % 64, 0u);

    // Two places from the middle of the run must be handed out again before new ones. Collecting
    // them in a set leaves open which of the two comes back first.
    store.Give(places[10]);
    store.Give(places[500]);
    const std::set<void*> again{store.Take(), store.Take()};
    EXPECT_EQ(again, (std::set<void*>{places[10], places[500]}));
    // With both freed places in use again, the store goes on right after the last place of the
    // first run.
    EXPECT_EQ(static_cast<char*>(store.Take()), places.back() + 64);
}

TEST(DenseStore, APlaceTooSmallOrLooselyAlignedStillHoldsAFreedPlace) {
    DenseStore store(3, 1); // widened to a pointer's size and alignment
    auto* first = static_cast<char*>(store.Take());
    auto* second = static_cast<char*>(store.Take());
    EXPECT_EQ(second - first, static_cast<std::ptrdiff_t>(sizeof(void*)));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(second) % alignof(void*), 0u);
    store.Give(second);
    store.Give(first);
    // The place given back last is taken first, so the order here is the reverse of the two Give
    // calls.
    EXPECT_EQ(store.Take(), first);
    EXPECT_EQ(store.Take(), second);
}

TEST(DenseStore, APlaceLargerThanABlockStillFits) {
    DenseStore store(std::size_t{3} << 20, 16);
    auto* first = static_cast<char*>(store.Take());
    auto* second = static_cast<char*>(store.Take());
    first[(std::size_t{3} << 20) - 1] = 1; // the whole place is ours
    second[0] = 2;
    EXPECT_NE(first, second);
}

// Counts destructor calls across all pieces, so the test has to reset it before it starts.
int destroyed = 0;

class DensePiece : public Component {
public:
    static constexpr bool kDenseAllocation = true;
    // Aligning this member raises the alignment of the whole class to 64, which is why each
    // piece's address must be a multiple of 64.
    alignas(64) int value = 7;
    ~DensePiece() override { ++destroyed; }
};

TEST(DenseStore, ComponentsMadeThereAreBuiltAlignedAndDestroyedWithTheirObject) {
    destroyed = 0;
    {
        // The inner scope ends the world before the last check: one piece goes by Destroy, the
        // other 299 with the world.
        World world;
        std::vector<DensePiece*> pieces;
        for (int i = 0; i < 300; ++i) pieces.push_back(&world.CreateGameObject("piece").AddComponent<DensePiece>());
        for (DensePiece* piece : pieces) {
            EXPECT_EQ(piece->value, 7);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(piece) % 64, 0u);
        }
        world.Destroy(pieces.front()->gameObject());
        // Destroy takes effect at the end of a frame, so the count can change only after this
        // step.
        world.Step(0.02f);
        EXPECT_EQ(destroyed, 1);
    }
    EXPECT_EQ(destroyed, 300);
}

} // namespace
