// A board waiting for the player's tap runs frame after frame without asking
// the heap for anything: the group list, contacts, events and lookups all
// reuse what they had. This binary counts every operator new of the process
// (it has its own binary so the count sees nothing but this test).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "platform/fake/FakePreferences.h"
#include "screens/PlayMenu.h"
#include "screens/TutorialManager.h"

namespace {
std::atomic<long> allocations{0};
} // namespace

// These replacements hand out malloc() blocks and take them back with free();
// the compiler cannot see that pairing through the replaced operators.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
// The nothrow forms too (the standard library's temporary buffers use them), so
// every block this binary frees with free() came from malloc().
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Zephrane::Scripts::LevelHandle::BoardLaunchOptions;
using Zephrane::Scripts::LevelHandle::GameState;
using Zephrane::Scripts::LevelHandle::LevelManager;

constexpr float kFrame = 1.f / 60;

// The board screen of a shipped level, past its start popup, settled and waiting for a tap.
struct WaitingBoard {
    std::shared_ptr<engine::ManualClock> clock =
        std::make_shared<engine::ManualClock>(engine::Clock::TimePoint{std::chrono::seconds(1'800'000'000)});
    engine::World world{engine::WorldOptions{BW_CONTENT_DIR, 1, clock}};

    explicit WaitingBoard(int level) {
        engine::Log::SetEchoToStderr(false);
        world.ProvideService<platform::Preferences>(std::make_shared<platform::FakePreferences>());
        auto launch = std::make_shared<BoardLaunchOptions>();
        launch->level = level;
        world.ProvideService(std::move(launch));
        world.CreateGameObject("GameManager").AddComponent<GameManager>();
        ready = world.LoadSceneNow("game").ok();
        // Played as by a player who knows the game: level 1's tutorial would hold the board in its window.
        if (auto* tutorials = Zephrane::Scripts::TutorialManager::Instance()) tutorials->tutorialLevels.clear();
        for (int i = 0; ready && i < 600; ++i) {
            Frame();
            auto* start = world.FindObjectOfType<Zephrane::Scripts::Popups::PlayMenu>();
            if (start && start->gameObject().activeInHierarchy() && !start->hiding()) start->Hide();
        }
    }
    void Frame() {
        clock->Advance(std::chrono::duration<double>(kFrame));
        world.Step(kFrame);
    }
    bool playing() const {
        auto* manager = LevelManager::Instance();
        return manager && manager->gameState() == GameState::Playing;
    }
    bool ready = false;
};

class SteadyPlay : public ::testing::TestWithParam<int> {};

TEST_P(SteadyPlay, AWaitingBoardAllocatesNothingAFrame) {
    WaitingBoard board(GetParam());
    ASSERT_TRUE(board.ready);
    ASSERT_TRUE(board.playing()) << "the level did not reach play";
    for (int i = 0; i < 120; ++i) board.Frame(); // the first frames of play may still grow storage
    const long before = allocations.load();
    for (int i = 0; i < 300; ++i) board.Frame();
    const long during = allocations.load() - before;
    EXPECT_TRUE(board.playing());
    EXPECT_EQ(during, 0) << "allocations in 300 frames of level " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, SteadyPlay, ::testing::Values(1, 20));

} // namespace
