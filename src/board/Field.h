#pragma once
// The board: its cells, the pieces lying in them and the overlays over them,
// in three row-major arrays of W x H entries (index x + W * y, row 0 at the top).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/GroupRebuild.h"
#include "engine/AnimationCurve.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/World.h"
#include "leveldata/Level.h"
#include "leveldata/TargetSprite.h"

namespace Zephrane::Scripts {
class Square;
}
namespace Zephrane::Scripts::Items {
class Item;
class OverlapItem;
} // namespace Zephrane::Scripts::Items
namespace Zephrane::Scripts::Items {
class Item;
}
namespace Zephrane::Scripts::Items::BonusItems {
class BonusItem;
struct BonusLife;
} // namespace Zephrane::Scripts::Items::BonusItems

namespace Zephrane::Scripts::LevelHandle {

class CameraHandler;
class LevelPlay;
using Items::Item;
using Items::OverlapItem;

class Field : public engine::Component {
public:
    static constexpr Vector2Int kInvalidPos{-1000, 0};

    static Field* Instance() { return engine::World::Current().Instance<Field>(); }

    Vector2Int size;
    // Pieces are pooled objects of this screen and outlive every entry that
    // points at them; an entry is cleared whenever its piece leaves the board.
    std::vector<Square*> squares;
    std::vector<Item*> items;
    std::vector<OverlapItem*> overlapItems;
    engine::Ref<engine::GameObject> fieldPivot;
    std::string squarePrefab = "Prefabs/Square";
    engine::Rect worldRect;
    engine::Vec2 sqSize{1, 1};
    std::vector<Vector2Int> around{{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    Level level;
    std::vector<TargetSprite> targets;
    bool ai = false;
    engine::RoutineHandle aiCoroutine;
    // The automatic player's own draws: whether it plays must not change the board's.
    engine::Random aiRandom;
    std::vector<engine::Ref<engine::GameObject>> blockColumn;
    CameraHandler* cameraHandler = nullptr;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    bool AI() const { return ai; }
    void SetAI(bool value);

    // --- the level build
    void LoadLevel(const Level& newLevel);
    // Taps arrive as inputs at the start of a step: the piece in the cell is tapped.
    void TakeTapInputs();
    void GenField();
    void CreateSquare(int x, int y);
    void PreCreateItems();
    void CreateArrows();

    // --- queries
    Square* GetSquare(Vector2Int pos) const { return GetSquare(pos.x, pos.y, false); }
    Square* GetSquare(int x, int y, bool notNull = false) const;
    Item* GetItem(int x, int y) const;
    Item* GetItem(Vector2Int pos) const { return GetItem(pos.x, pos.y); }
    bool IsInsideField(Vector2Int pos) const { return pos.x >= 0 && pos.x < size.x && pos.y >= 0 && pos.y < size.y; }
    std::vector<Vector2Int> GetCrossVectors(Vector2Int pos) const;
    std::vector<Item*> GetItemsCross(const Item& item) const;
    std::vector<Item*> GetItemsAround(Vector2Int pos, int radius) const;
    std::vector<Item*> GetRow(int row) const;
    std::vector<Item*> GetColumn(int col) const;
    std::vector<Item*> GetAllItems() const; // every piece once, in board order
    engine::Vec3 GetWorldPosition(Vector2Int pos) const;
    engine::Rect GetWorldRect() const;
    void MaskAboveTheBoard();
    engine::Vec2 GetCenter();
    int IndexOf(Vector2Int pos) const { return pos.x + size.x * pos.y; }

    // --- pieces
    Item* CreateItem(const std::string& templateName, int index, Vector2Int pos, bool fall = false,
                     int verticalIndex = 0);
    OverlapItem* CreateOverlapItem(Item& item, const std::string& templateName);
    void FillItemsArray(Item* item, int x, int y, Vector2Int itemSize, bool destroyItems);
    void DeleteItem(Item& item);
    engine::GameObject* GetPooledObject(const std::string& name);
    std::vector<Item*> GetRandomItems(int count, bool simpleItem, bool notNear);

    // --- groups
    // Rebuilds the group list: every piece that can match, in board order, takes
    // the size of its group, and each group of at least matchAmount pieces is
    // listed once, from its first piece in board order.
    void CheckMatches(int matchAmount);
    // The group of start: start, then a depth-first walk over the four side
    // neighbours (left, right, up, down) of start's colour or any colour.
    void FloodGroup(Item& start, std::vector<Item*>& group);

    // --- bonus pieces: blasts, pairs and the pinwheel's closing sequence
    void DestroyAround(Item* item);
    void DestroyBombBomb(Vector2Int pos, Item* item1, Item* item2, std::function<void()> callback);
    void DestroyBombRocket(Items::BonusItems::BonusItem* item1, Items::BonusItems::BonusItem* item2,
                           std::function<void()> callback, float time);
    // list2: the pieces the pinwheel made (a handle reads empty once its piece went back to the
    // pool); lives: how each went off, empty reads them now.
    void PinwheelEffectFinish(std::function<void()> callback, std::vector<engine::Ref<Item>> list2, int sc, Item* item,
                              Item* secondBonus,
                              std::vector<std::shared_ptr<const Items::BonusItems::BonusLife>> lives = {});
    std::vector<Item*> GetDoubleRocketLaunchHorizontal(Vector2Int pos) const;
    std::vector<Item*> GetDoubleRocketLaunchVertical(Vector2Int pos) const;

    // --- falling and refill
    void PrepareFallItems();
    std::vector<Item*> GenItems(bool fall);
    void FallAndGenerateItems();
    int GetBottomEmptySquare(int x) const;
    bool IsBottom(Vector2Int pos, Vector2Int itemSize) const;
    std::vector<int> GetExceptColors(const Item& item) const;
    void CorrectMatches();
    bool ColumnBlocked(int x) const;
    bool AnyFalling() const;
    bool NoMoveCondition() const;
    void AIMove();

    engine::RoutineHandle correctMatchesRoutine;

    // --- the on-screen targets, as far as pieces ask about them. The target
    // display fills these in; a board without one has no target on screen.
    // Whether the first on-screen target counting this picture is still open; none: no such target.
    std::function<std::optional<bool>(const std::string& picture)> targetOpenFor;
    // Recounts the targets that are counted from the board.
    std::function<void()> updateTargets;
    std::optional<bool> TargetStillOpen(const std::string& picture) const;
    void UpdateTargets();

private:
    engine::Routine CorrectMatchesCoroutine(int maxMatchesNonBonus);
    engine::Routine RareUpdate();
    engine::Routine CheckNoMatch();
    engine::Routine AIPlay(float wait);
    engine::Routine AnimateBombRocket(Items::BonusItems::BonusItem* item1, Items::BonusItems::BonusItem* item2,
                                      std::function<void()> callback, float time);
    engine::Routine PinwheelEffect(std::function<void()> callback, std::vector<engine::Ref<Item>> list2, int sc,
                                   Item* item, Item* secondBonus,
                                   std::vector<std::shared_ptr<const Items::BonusItems::BonusLife>> lives);
    void RemoveBlocksUnderFixedPieces();
    void FloodFrom(const Item& from, int color, uint32_t mark, std::vector<Item*>& group);
    Item* MatchNeighbour(const Item& from, Vector2Int step, int color, uint32_t mark) const;
    bool FloodsAlike(const std::vector<Item*>& group) const;
    void TakeGroup(Item& start, int matchAmount, uint32_t rebuild, LevelPlay& manager);
    void TakePlainGroup(const std::vector<Item*>& group, int matchAmount, uint32_t rebuild, LevelPlay& manager);
    void ListGroup(const std::vector<Item*>& group, uint32_t rebuild, LevelPlay& manager);
    void KeepGroup(const std::vector<Item*>& group, LevelPlay& manager);

    std::vector<std::vector<Item*>> spareGroups_; // the storage of last rebuild's groups
    GroupRebuild groups_;
    bool piecesListed_ = false; // a group flooded piece by piece was listed in this rebuild
};

} // namespace Zephrane::Scripts::LevelHandle
