#pragma once
// A stand-in for the level being played, for tests of the board alone: it keeps
// the state and the bookkeeping the board fills and notes the calls the pieces
// make (taps, scores, pictures leaving the board) without running a move.
#include <algorithm>
#include <string>
#include <vector>

#include "board/Field.h"
#include "board/LevelPlay.h"
#include "engine/Component.h"
#include "engine/Log.h"
#include "leveldata/Level.h"

namespace boardtest {

using namespace Zephrane::Scripts::LevelHandle;

class FakeLevelPlay : public engine::Component, public LevelPlay {
public:
    std::vector<Item*> tapped;
    std::vector<int> scorePops;
    std::vector<std::string> picturesOut;
    int score = 0;

    void Awake() override {
        world().RegisterInstanceAs<LevelPlay>(*this);
        if (auto table = BonusMatchesSettings::Load(world().content())) bonusMatch = std::move(table).value();
        else engine::Log::Error(table.error());
        fallingCurve = engine::AnimationCurve({{0, 6}, {0.25f, 14}, {0.6f, 22}, {1.2f, 28}});
    }
    void OnDestroy() override { world().ClearInstanceAs<LevelPlay>(*this); }

    // Builds the board from the record, as the level manager does before play.
    engine::Result<bool> PlayLevel(const Level& level) {
        maxColors = level.colors;
        auto* field = Field::Instance();
        if (!field) return engine::Error{"no board on this screen"};
        field->LoadLevel(level);
        levelLoaded = true;
        return true;
    }

    GameState gameState() const override { return state_; }
    void SetGameState(GameState state) override { state_ = state; }
    void ActivateItem(Item& item) override { tapped.push_back(&item); }
    void AddMatches() override {
        for (const Matches& m : matches)
            for (Item* piece : matchedSquares)
                if (std::find(m.items.begin(), m.items.end(), piece) != m.items.end()) return;
        matches.push_back(Matches{matchedSquares});
    }
    void AddScore(int value) override { score += value; }
    void ShowScorePop(int value, engine::Vec3) override { scorePops.push_back(value); }
    void DestroySpriteEvent(const std::string& sprite, engine::Vec2, Item*, std::function<void(bool)>) override {
        picturesOut.push_back(sprite);
    }

private:
    GameState state_ = GameState::Prepare;
};

} // namespace boardtest
