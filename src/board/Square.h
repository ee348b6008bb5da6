/*
 * Declares the cell's state and its neighbour queries, all of which come down to IsEmptyAt with a
 * different step. Type decides whether pieces may enter and whether Start draws anything, while
 * pos ties the cell to its place in the grid.
 */
#pragma once
// One board cell. Every grid position has one, holes included: a hole is
// hidden, takes no piece and is fallen through.
#include <array>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "leveldata/LevelBlock.h"

namespace Zephrane::Scripts::Items {
class Item;
}

namespace Zephrane::Scripts {

using LevelHandle::BlocksTypes;
using LevelHandle::Vector2Int;

class Square : public engine::Component {
public:
    engine::Vec2 size{1, 1};
    Vector2Int pos;
    float offsetBase = 0.33f;
    engine::GameObject* sprite = nullptr; // the background picture, a child of this cell
    // Stays 0 until AdjustOffset is called.
    float pivotY = 0;
    BlocksTypes type = BlocksTypes::Square;
    // Read once, in Start, so setting it later adds no arrow.
    bool bottom = false;
    engine::Color outlineColor = engine::Color::FromBytes(255, 255, 255, 110);
    // Distance from the centre to the frame as a share of size, so 0.5 is the cell's rim.
    engine::Vec2 offset{0.5f, 0.5f};
    Items::Item* overlapItem = nullptr;

    void Awake() override;
    void Start() override;

    engine::Vec3 GetWorldPosition() const;
    engine::Vec3 GetWorldPosition(const Items::Item& item) const;
    bool CanMoveIn() const { return type != BlocksTypes::None; }
    bool IsLeftEmpty() const { return IsEmptyAt(-1, 0); }
    bool IsRightEmpty() const { return IsEmptyAt(1, 0); }
    // Rows count downwards: the cell above has the smaller y, although world y grows upwards.
    bool IsUpEmpty() const { return IsEmptyAt(0, -1); }
    bool IsDownEmpty() const { return IsEmptyAt(0, 1); }
    bool IsLeftTopEmpty() const { return IsEmptyAt(-1, -1); }
    bool IsRightTopEmpty() const { return IsEmptyAt(1, -1); }
    bool IsLeftDownEmpty() const { return IsEmptyAt(-1, 1); }
    bool IsRightDownEmpty() const { return IsEmptyAt(1, 1); }

    void SetBorders();
    void CreateArrow();
    void AdjustOffset();

private:
    bool IsEmptyAt(int dx, int dy) const;
    void AddEdge(const std::string& name, engine::Vec2 at, engine::Vec2 extent);
};

} // namespace Zephrane::Scripts
