#include "LevelSimulator.h"

#include <algorithm>
#include <memory>

#include "TargetPlayer.h"
#include "board/PlayInputs.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "leveldata/Level.h"
#include "platform/memory/MemoryPreferences.h"
#include "screens/OutOfMoves.h"
#include "screens/PlayMenu.h"
#include "screens/TutorialManager.h"

namespace levels {

using Zephrane::Scripts::LevelHandle::BoardLaunchOptions;
using Zephrane::Scripts::LevelHandle::GameState;
using Zephrane::Scripts::LevelHandle::Level;
using Zephrane::Scripts::LevelHandle::LevelManager;
using Zephrane::Scripts::LevelHandle::PlayInputs;

namespace {

// Presses what a player who only plays the board would press: "play" on the
// level-start popup and "no thanks" on the continue offer.
void AnswerPopups(engine::World& world, GameState state) {
    if (state == GameState::Prepare) {
        if (auto* start = world.FindObjectOfType<Zephrane::Scripts::Popups::PlayMenu>();
            start && start->gameObject().activeInHierarchy() && !start->hiding())
            start->Hide();
    } else if (state == GameState::Prefailed) {
        if (auto* offer = world.FindObjectOfType<Zephrane::Scripts::Popups::OutOfMoves>();
            offer && offer->gameObject().activeInHierarchy() && !offer->hiding())
            offer->CancelContinue();
    }
}

} // namespace

RunResult LevelSimulator::Run(int level, uint64_t seed) const {
    RunResult result;
    result.level = level;
    result.seed = seed;
    auto clock = std::make_shared<engine::ManualClock>(engine::Clock::TimePoint{std::chrono::seconds(1'800'000'000)});
    engine::World world(engine::WorldOptions{contentDir_, seed, clock});
    if (!world.content().Exists(Level::PathFor(level))) {
        result.error = "there is no " + engine::ContentStore::DisplayName(Level::PathFor(level));
        return result;
    }
    world.ProvideService<platform::Preferences>(std::make_shared<platform::MemoryPreferences>());
    auto launch = std::make_shared<BoardLaunchOptions>();
    launch->ai = player_ == Player::Greedy;
    launch->level = level;
    world.ProvideService(std::move(launch));
    PlayInputs::Of(world).UseSeed(seed); // the board of `brindlewick --level N --ai --seed S`

    // The long-lived game manager the start screen would have made.
    engine::GameObject& keeper = world.CreateGameObject("GameManager");
    keeper.AddComponent<GameManager>();
    if (auto loaded = world.LoadSceneNow("game"); !loaded) {
        result.error = loaded.error();
        return result;
    }
    // A player who knows the game reads no tutorial.
    if (auto* tutorials = Zephrane::Scripts::TutorialManager::Instance()) tutorials->tutorialLevels.clear();
    int movesAtWin = -1, movesAtStart = -1;
    for (double t = 0; t < kLongestGameSeconds; t += kFrameSeconds) {
        clock->Advance(std::chrono::duration<double>(kFrameSeconds));
        world.Step(kFrameSeconds);
        auto* manager = LevelManager::Instance();
        if (!manager) {
            result.error = "the level screen closed by itself";
            return result;
        }
        const GameState state = manager->gameState();
        AnswerPopups(world, state);
        if (player_ == Player::Targets) TargetPlayer::Move(world);
        // The fireworks spend what is left; the player's own saving is read as the win begins.
        if (state == GameState::PreWin && movesAtWin < 0) movesAtWin = manager->MovesLeft();
        if (state == GameState::Playing && movesAtStart < 0) movesAtStart = manager->MovesLeft();
        result.gameSeconds = t;
        if (state == GameState::Win || state == GameState::GameOver) {
            result.finished = true;
            result.won = state == GameState::Win;
            result.score = manager->Score();
            result.stars = result.won ? manager->EarnedStars() : 0; // a lost level earns none
            // A board that ran out of anything to shuffle is a broken level, not a hard one.
            if (manager->endedStuck) result.error = "the board had no move and nothing to shuffle";
            result.colors = manager->maxColors;
            result.movesLeft = result.won && movesAtWin >= 0 ? movesAtWin : manager->MovesLeft();
            result.movesMade = std::max(0, movesAtStart - result.movesLeft);
            return result;
        }
    }
    if (auto* manager = LevelManager::Instance()) {
        result.score = manager->Score();
        result.movesLeft = manager->MovesLeft();
        result.movesMade = std::max(0, movesAtStart - result.movesLeft);
    }
    return result;
}

} // namespace levels
