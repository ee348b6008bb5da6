#pragma once
// Runs one level on the board screen: loads it, owns the game state, turns taps
// into moves and keeps the move counters and the group lists the board fills.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "board/LevelPlay.h"
#include "engine/AnimationCurve.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/World.h"
#include "engine/WorldEvent.h"
#include "level/DebugSettings.h"
#include "level/GameSettings.h"
#include "leveldata/GameState.h"
#include "leveldata/Level.h"

namespace engine {
class Text;
}
class GUICounter;
namespace Zephrane::Scripts::Items {
class Item;
}
namespace Zephrane::Scripts::GameGUI {
class TargetObject;
}

namespace Zephrane::Scripts::LevelHandle {

class Field;
using Items::Item;

// Start-up choices the app hands to the board screen (--level, --ai).
struct BoardLaunchOptions {
    bool ai = false;
    bool aiDeclinesContinue = false; // the automatic player also says no to the continue offer (a whole play)
    int level = 0;                   // 0: the level the screen would open anyway
};

class LevelManager : public engine::Component, public LevelPlay {
public:
    static LevelManager* Instance() { return engine::World::Current().Instance<LevelManager>(); }
    // Shuffles in a row without a move in between before a board counts as stuck for good.
    static constexpr int kMaxShufflesWithoutMove = 5;
    static constexpr const char* kStuckMessage = "No moves left!";
    // Set when the level ended because the board had no move and nothing to shuffle.
    bool endedStuck = false;

    static engine::WorldEvent<GameState> OnGamestateChanged;
    static engine::WorldEvent<> OnLevelLoaded;
    static engine::WorldEvent<Item*> OnItemTouched;
    // score, stars, moves left, fail
    static engine::WorldEvent<int, int, int, bool> WinLoseEvent;
    // The in-game booster that takes the next tapped piece (booster type, piece).
    static engine::WorldHook<void(int, Item*)> proceedBoost;
    // sprite, position, piece, and a callback the counting target runs when its picture arrives
    static engine::WorldEvent<std::string, engine::Vec2, Item*, std::function<void(bool)>> OnDestroySprite;

    int32_t levelNum = 1;
    Level level;
    engine::Ref<GUICounter> moves; // moves left, shown on screen
    engine::Ref<GUICounter> score; // the level score, shown on screen
    Field* field = nullptr;
    engine::Ref<engine::GameObject> regenText;
    engine::Ref<engine::GameObject> skipWIn;
    std::string winTrail = "Prefabs/WinTrail";
    std::vector<engine::Ref<GameGUI::TargetObject>> targetObjects;
    engine::Vec3 lastTouchPosition;
    bool boostSetup = false;
    int32_t failAttempts = 0;
    bool loadOnStart = true; // the screen loads levelNum as it starts
    // A board sandbox (board tests, piece previews) plays on without ever ending the level.
    bool checkEndOfLevel = true;
    GameSettings gameSettings;
    DebugSettings debugSettings;
    std::string signatureForScore;
    std::string basePath; // the backend; empty: "Settings/BackendSettings" says

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    GameState gameState() const override { return gameState_; }
    void SetGameState(GameState state) override;

    engine::Result<bool> LoadLevel(int num, int overrideColor = 0, int overrideMoves = 0);
    // Builds the board from a record already read (level tools and tests).
    engine::Result<bool> PlayLevel(Level record, int overrideColor = 0, int overrideMoves = 0);
    void ActivateItem(Item& item) override;
    bool BoosterArmed() const override;
    std::string ArmedBooster() const override;
    // A booster input: the booster of the given type takes the piece instead of a move.
    void UseBooster(int type, Item& item);
    void AddMatches() override;
    void ShowScorePop(int value, engine::Vec3 position) override;
    void DestroySpriteEvent(const std::string& sprite, engine::Vec2 position, Item* item,
                            std::function<void(bool)> callback = {}) override;
    void FinishDestroy();
    void RegenLevel();
    void AddScore(int value) override;
    void SetMoves(int value);
    int MovesLeft() const;
    int Score() const;
    void CheckNoMatches();
    void CheckMovesAndTargets();
    void UpdateTargets();
    void RestartLevel();
    void SetGameover();
    void SkipWin();
    void DelayedCall(float seconds, std::function<void()> callback);
    // Stars the score has earned so far in this level.
    int EarnedStars() const;

private:
    engine::Routine MoveRoutine(engine::Ref<Item> tapped);
    const Matches* GroupOf(const Item& piece) const;
    engine::Routine GoOffTappedBonus(engine::Ref<Item> tapped);
    engine::Routine DestroyGroup(engine::Ref<Item> tapped, std::vector<Item*> members);
    void PlaceGroupBonus(int bonusNum, int cellIndex, Vector2Int cell, int colour);
    engine::Routine SetOffBonusesTheMoveMade();
    engine::Routine SettleBoard();
    engine::Routine RegenRoutine();
    bool CanShuffle() const;
    bool GroupsStillOnBoard() const;
    engine::Routine EndStuckLevel();
    engine::Routine ShowLevelStart();
    // The level-start popup's play button and the level's end, as play inputs see them.
    void TakeStartInputs();
    void ReportLevelEnd(bool won);
    void DeclineForTheAutomaticPlayer();
    engine::Ref<engine::Component> startPopup_;
    int shufflesWithoutMove_ = 0;
    engine::Routine BonusSequence();
    engine::Routine PlacePreLevelBoosters();
    engine::Routine DelayedCallRoutine(float seconds, std::function<void()> callback);
    void LaunchWinTrail(engine::Ref<Item> piece);
    engine::Vec3 MovesCounterWorldPosition() const;
    void EndMove();
    void EnterGameOver();
    void EnterPreWin();
    void EnterWin();
    bool ShowPopup(std::string_view name, std::function<void()> onHide = {});
    void RunDebugShortcuts();
    bool pointerWasPressed_ = false;
    int movesRunning_ = 0;
    void EnsureCounters();
    GameState gameState_ = GameState::Prepare;
};

} // namespace Zephrane::Scripts::LevelHandle
