/*
 * Destroys pieces that a moving collider touches while it is armed. StartTrigger clears a
 * board-sized grid of hit marks and enables the box; enter, stay and exit contacts then all lead
 * to CheckItem, where the grid lets a cell through once. Finish disarms it, and a later
 * StartTrigger begins with a fresh grid.
 */
#include "board/RocketTrigger.h"

#include "board/BonusRocketEffectData.h"
#include "board/Field.h"
#include "board/Item.h"
#include "board/Rocket.h"
#include "engine/BoxCollider2D.h"
#include "engine/ComponentRegistry.h"

namespace Zephrane::Scripts::Items::BonusItems {

using LevelHandle::Field;

void RocketTrigger::Awake() {
    box = GetComponent<engine::BoxCollider2D>();
    // A sweep with any y movement counts as vertical, unless the template stated the axis itself.
    if (!isVerticalGiven) isVertical = dir.y != 0;
    if (box && !start) box->SetEnabled(false); // touches nothing until armed
}

void RocketTrigger::StartTrigger(BonusRocketEffectData* bonusParent) {
    thisBonusParent = bonusParent;
    auto* field = Field::Instance();
    const int W = field ? field->size.x : 0, H = field ? field->size.y : 0;
    // Cleared before arming, so marks from an earlier sweep cannot shield pieces in this one.
    items.assign(static_cast<std::size_t>(W), std::vector<bool>(static_cast<std::size_t>(H), false));
    start = true;
    if (box) box->SetEnabled(true);
}

void RocketTrigger::Finish() {
    start = false;
    if (box) box->SetEnabled(false);
}

bool RocketTrigger::IsItemCollided(const Item& item) const {
    // A negative coordinate becomes a huge unsigned value and fails the bounds test.
    const auto x = static_cast<std::size_t>(item.pos.x), y = static_cast<std::size_t>(item.pos.y);
    return x < items.size() && y < items[x].size() && items[x][y];
}

// The band includes both ends: from 4 with wide 1 accepts 3, 4 and 5.
bool RocketTrigger::IsValidItem(int n, int from) const { return n >= from - wide && n <= from + wide; }

void RocketTrigger::CheckItem(engine::Collider2D& collider) {
    if (!start) return;
    auto* field = Field::Instance();
    Item* item = collider.gameObject().GetComponent<Item>();
    if (!item || !item->explodable || !field || !field->IsInsideField(item->pos)) return;
    if (IsItemCollided(*item)) return;
    const auto x = static_cast<std::size_t>(item->pos.x), y = static_cast<std::size_t>(item->pos.y);
    // IsItemCollided also answers false outside the grid, so the bounds are tested again before
    // writing.
    if (x >= items.size() || y >= items[x].size()) return;
    items[x][y] = true;
    // Without a parent there is no band check and no delay.
    if (!thisBonusParent) {
        item->DestroyItemStart(false, 0, false, "", false);
        return;
    }
    const int c = isVertical ? item->pos.x : item->pos.y;
    const int s = isVertical ? startPos.x : startPos.y;
    if (!IsValidItem(c, s)) return; // marked: outside the band it stays for this arming
    if (isVertical) field->blockColumn[x] = gameObject().ref();
    if (item->bonus && item->bonus->type == BonusItemTypes::Rocket) {
        // The cast relies on the type tag checked just above.
        auto* rocket = static_cast<Rocket*>(item->bonus);
        if (isVertical && !rocket->IsHorrizontal()) rocket->SetHorizontal(true);
        else if (!isVertical && rocket->IsHorrizontal()) rocket->SetHorizontal(false);
    }
    item->DestroyItemStart(false, thisBonusParent->delayToDestroy, false, "", false);
}

BW_REGISTER_COMPONENT(RocketTrigger, "RocketTrigger") {
    r.Field("dir", &RocketTrigger::dir);
    r.Field("wide", &RocketTrigger::wide);
    r.Field("isVertical", [](RocketTrigger& t, const engine::Json& j, engine::FieldContext&) -> engine::FieldError {
        if (!j.is_boolean()) return std::string("expected true or false");
        t.isVertical = j.get<bool>();
        // Records that a value was given, so that an explicit false is not replaced from dir in
        // Awake.
        t.isVerticalGiven = true;
        return {};
    });
}

} // namespace Zephrane::Scripts::Items::BonusItems
