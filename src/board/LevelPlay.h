#pragma once
// What the board asks of the level being played: its state, the move's
// bookkeeping the board fills (groups, counters) and the few calls a piece makes
// (a tap, a score, a picture that flies to a target). The level manager above the
// board implements it; board tests hand the board a small stand-in.
#include <functional>
#include <string>
#include <vector>

#include "engine/AnimationCurve.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/World.h"
#include "engine/WorldEvent.h"
#include "leveldata/BonusMatchesSettings.h"
#include "leveldata/GameState.h"

namespace Zephrane::Scripts::Items {
class Item;
}

namespace Zephrane::Scripts::LevelHandle {

using Items::Item;

struct Matches {
    std::vector<Item*> items;
};

class LevelPlay {
public:
    // The level played in the current world, or null on a screen without one.
    static LevelPlay* Current() {
        auto* world = engine::World::CurrentOrNull();
        return world ? world->InstanceAs<LevelPlay>() : nullptr;
    }

    static engine::WorldEvent<> OnStartMove;
    static engine::WorldEvent<> OnAfterMove;

    virtual ~LevelPlay() = default;

    virtual GameState gameState() const = 0;
    virtual void SetGameState(GameState state) = 0;
    // A piece was tapped (or an automatic player picked it).
    virtual void ActivateItem(Item& item) = 0;
    // matchedSquares is one group; it joins the group list unless already in it.
    virtual void AddMatches() = 0;
    virtual void AddScore(int value) = 0;
    virtual void ShowScorePop(int value, engine::Vec3 position) = 0;
    // A piece's picture leaves the board at position; a counting target may take it.
    virtual void DestroySpriteEvent(const std::string& sprite, engine::Vec2 position, Item* item,
                                    std::function<void(bool)> callback = {}) = 0;
    // An in-game booster waits for the next tapped piece, which it takes instead of a move.
    virtual bool BoosterArmed() const { return false; }
    // The armed booster's name; a tap while one is armed asks for a booster input instead.
    virtual std::string ArmedBooster() const { return {}; }

    int32_t maxColors = 4;
    std::vector<Item*> matchedSquares;
    std::vector<Item*> destroyingBonusesList;
    std::vector<Matches> matches;
    float speed = 20;
    BonusMatchesSettings bonusMatch;
    int32_t moveCounter = 0;
    int32_t moveAfterCounter = 0;
    bool bonusAppearAnimate = false;
    bool levelLoaded = false;
    bool fallingAnimation = false;
    bool aiAtStart = false;
    engine::AnimationCurve fallingCurve;
};

} // namespace Zephrane::Scripts::LevelHandle
