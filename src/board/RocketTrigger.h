#pragma once
// A sweeping contact area of a rocket effect. While armed, every explodable
// piece it touches inside its band of rows (or columns) is destroyed once per
// arming; a rocket it reaches is turned across the sweep first.
#include <vector>

#include "engine/Component.h"
#include "engine/ContactListener.h"
#include "engine/Math.h"
#include "leveldata/LevelBlock.h"

namespace engine {
class BoxCollider2D;
class Collider2D;
} // namespace engine
namespace Zephrane::Scripts::Items {
class Item;
}

namespace Zephrane::Scripts::Items::BonusItems {

class BonusRocketEffectData;
using LevelHandle::Vector2Int;

class RocketTrigger : public engine::Component, public engine::ContactListener {
public:
    engine::Vec2 dir;
    int32_t wide = 1;
    Vector2Int startPos;
    bool start = false;
    std::vector<std::vector<bool>> items; // [x][y]: already hit in this arming
    engine::BoxCollider2D* box = nullptr;
    bool isVertical = false;
    bool isVerticalGiven = false; // set on the template; otherwise taken from dir
    BonusRocketEffectData* thisBonusParent = nullptr;

    void Awake() override;

    void StartTrigger(BonusRocketEffectData* bonusParent);
    void Finish();

    void OnTriggerEnter2D(engine::Collider2D& other) override { CheckItem(other); }
    void OnTriggerStay2D(engine::Collider2D& other) override { CheckItem(other); }
    void OnTriggerExit2D(engine::Collider2D& other) override { CheckItem(other); }

    void CheckItem(engine::Collider2D& collider);
    bool IsItemCollided(const Item& item) const;
    bool IsValidItem(int n, int startPos) const;
};

} // namespace Zephrane::Scripts::Items::BonusItems
