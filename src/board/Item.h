#pragma once
// Everything that lies in a board cell: blocks, bonus pieces, obstacles. What a
// piece does is decided by the flags of its template, not by its class.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/PointerHandlers.h"
#include "engine/Routine.h"
#include "leveldata/LevelBlock.h"

namespace engine {
class SpriteRenderer;
class Animator;
} // namespace engine
namespace Zephrane::Scripts::Items::BonusItems {
class BonusItem;
}
namespace Zephrane::Scripts::LevelHandle {
class LevelPlay;
}

namespace Zephrane::Scripts::Items {

class ColorComponent;
class LayeredBlock;
class OverlapItem;
using LevelHandle::Vector2Int;

class Item : public engine::Component, public engine::IPointerDownHandler {
public:
    static constexpr int kAnyColor = 999;
    static constexpr int kNoColor = -1000;
    // Pieces come from the dense store (engine/DenseStore.h): the group
    // rebuild reads every piece of the board.
    static constexpr bool kDenseAllocation = true;

    // What the group rebuild reads and writes on every piece, side by side and
    // from the start of a cache line, so that a rebuild over a big board reads
    // one line of each piece (and the next, for OnMatch's listeners) rather than
    // a dozen lines spread over the object.
    alignas(64) bool matchable = true;
    bool anyColor = false;
    bool falling = false;
    // Whether OnMatch has told a bonus yet.
    bool matchTold = false;
    Vector2Int size{1, 1};
    Vector2Int pos;
    int32_t localMatches = 0;
    int32_t bonusNum = 0;
    int32_t latestMoveCounterMatch = 0;
    // The group rebuild's marks (see Field::CheckMatches): the flood that last
    // reached this piece, the rebuild whose group of one colour it is in, and
    // the rebuild that listed it in a group.
    uint32_t floodMark = 0;
    uint32_t groupMark = 0;
    uint32_t matchedMark = 0;
    int32_t groupSize = 0;
    // The colour of the piece's colour part, mirrored here for the group
    // rebuild whenever the part changes colour (see Awake), so a rebuild needs
    // not visit the part; GroupColor() reads it as Color() reads the part.
    int32_t partColor = kNoColor;
    // The bonus OnMatch last told, and the event's listeners then.
    int32_t matchToldBonus = 0;
    uint64_t matchToldListeners = 0;
    engine::Event<int> OnMatch;

    std::vector<engine::SpriteRenderer*> sr;
    std::vector<ColorComponent*> colorComponent;
    bool canBePooled = true;
    // The field's listing that last took this piece (Field::GetAllItems lists each piece once).
    uint32_t listedIn = 0;
    bool explodable = true;
    bool fixedPosition = false;
    bool destroyOnBottomRow = false;
    bool coloredObstacle = false;
    bool nonColoredObstacle = false;
    bool destroyObstaclesAround = false;
    bool canFallThrough = false;
    bool fallAfter = false;
    bool fallAnimated = false;
    bool touchable = true;
    std::string appearSound;
    std::string activateSound;
    std::string explosionSound;
    bool premadeFromEditor = false;
    int32_t index = 0;
    BonusItems::BonusItem* bonus = nullptr;
    int32_t latestMoveCounter = 0;
    bool simpleItem = false;
    engine::Animator* animator = nullptr;
    int32_t score = 100;
    int32_t layerMultiplicator = 0;
    std::string itemsParticles; // effect template; empty: none
    engine::Event<> OnPress;
    engine::Event<> OnDestroyEvent;
    std::string sortingLayerName = "Blocks";
    LayeredBlock* layeredBlock = nullptr; // the layers of a piece that takes several hits
    engine::Vec3 saveScale{1, 1, 1};
    engine::Vec2 targetPosition{-100, -100};
    engine::RoutineHandle moveToCor;
    float startTimeGlobal = 0;
    engine::Event<std::string> OnDestroy;
    engine::Event<int> OnSetLayer;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // --- colour: 999 joins any group, -1000 has no colour
    int Color() const;
    int GroupColor() const { return anyColor ? kAnyColor : partColor; }
    void SetColor(int c);

    void SetLayer(int order, const std::string& layerName);
    void BackupLayer();
    void RestoreLayer();

    // --- taps
    void OnPointerDown(const engine::PointerEventData&) override { ActivateItem(); }
    // A tap: asks for it; it is applied at the start of the next logic step (board/PlayInputs.h).
    virtual void ActivateItem();
    // The tap itself, as a step applies it; says why it cannot be done now.
    std::optional<std::string> ApplyTap();

    // --- groups
    // Floods this piece's group and takes its size, as the group rebuild does for every piece.
    int CheckMatches();
    // Takes a group size found for this piece: its size, bonus and the move it was found in.
    // OnMatch tells the bonus when it differs from the last one told, or when a
    // listener came since (a listener that hears the same bonus again does nothing).
    void NoteGroupSize(int matched);
    void NoteGroupSize(int matched, const LevelHandle::LevelPlay& play);
    // The same with the bonus for that size and the move already looked up.
    void NoteGroupSize(int matched, int bonusFound, int32_t moveAfterCounter) {
        localMatches = static_cast<int32_t>(matched);
        bonusNum = bonusFound;
        latestMoveCounterMatch = moveAfterCounter;
        if (matchTold && matchToldBonus == bonusFound && matchToldListeners == OnMatch.AdditionStamp()) return;
        TellMatch();
    }

    void TellMatch();

    // --- destruction
    virtual void DestroyItemStart(bool noScore = false, float delay = 0, bool noEffect = false,
                                  const std::string& effectName = "", bool destroyAround = false);
    void DestroyItemFinish(float delay = 0, bool noEffect = false, const std::string& effectName = "",
                           bool noScore = false);
    void PutBackIntoPool(float delay);
    void DeleteDelay();
    void DestroyObstaclesAround();
    void DestroyObstacles(bool destroyAround);
    virtual void DestroyObstacle(Item* itemDestroyed);
    virtual void Rotate(float rotation);

    bool IsOverlapFixed() const;
    // The cover over the piece's cell, or none.
    OverlapItem* overlapItem() const;
    bool HasLayersLeft() const;
    bool IsBonus() const { return bonus != nullptr; }

    void SqueezeAnimation(std::function<void()> squeeze, std::function<void()> unsqueeze, float duration);
    void SetTrigger(const std::string& trigger);
    // A tap that makes no move: the piece gives a small shake and a sound.
    static constexpr const char* kRefusedTapSound = "click";
    void RefuseTap();

    // --- falling
    void CheckBelow(int itemX, int itemY);
    void MoveTo();
    void StopFall();

private:
    engine::Routine MoveToCor(engine::Vec2 destPos, float speed);
    void StopRunningFall();
    std::string OwnPicture() const;
    void ShowEffect(const std::string& effect, engine::Vec3 where);
};

} // namespace Zephrane::Scripts::Items
