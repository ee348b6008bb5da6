#include "board/OverlapItem.h"

#include "board/Field.h"
#include "board/LevelPlay.h"
#include "board/Square.h"
#include "engine/ComponentRegistry.h"
#include "engine/SpriteRenderer.h"
#include "platform/Audio.h"

namespace Zephrane::Scripts::Items {

using LevelHandle::Field;
using LevelHandle::LevelPlay;

Item* OverlapItem::ItemUnder() const {
    auto* field = Field::Instance();
    if (!field || index < 0 || index >= static_cast<int>(field->items.size())) return nullptr;
    return field->items[static_cast<std::size_t>(index)];
}

// The cover is drawn on top, so it catches the tap; the piece under it decides.
void OverlapItem::ActivateItem() {
    if (Item* under = ItemUnder()) under->ActivateItem();
}

// A hit on the cover is a hit on what it covers; the piece passes it back up
// (its destruction finds the cover first), so the cover breaks either way.
void OverlapItem::DestroyItemStart(bool, float, bool, const std::string&, bool) {
    if (Item* under = ItemUnder()) under->DestroyItemStart(false, 0, false, "", false);
    else DestroyObstacle(this);
}

void OverlapItem::DestroyObstacle(Item* item) {
    auto* field = Field::Instance();
    const auto slot = static_cast<std::size_t>(index);
    // Whatever broke it first wins; a second hit in the same wave finds the slot empty.
    if (!field || slot >= field->overlapItems.size() || field->overlapItems[slot] != this) return;
    const engine::Vec3 where = gameObject().transform().position();
    if (!sr.empty() && !sr[0]->sprite.empty())
        if (auto* manager = LevelPlay::Current()) manager->DestroySpriteEvent(sr[0]->sprite, where.xy(), this);
    field->overlapItems[slot] = nullptr;
    if (field->squares[slot] && field->squares[slot]->overlapItem == this) field->squares[slot]->overlapItem = nullptr;
    if (Item* under = field->items[slot]) under->touchable = true;
    if (!explosionSound.empty())
        if (auto* audio = world().Service<platform::Audio>()) audio->PlayOneShot(explosionSound);
    Item::DestroyObstacle(item);
    PutBackIntoPool(0);
}

BW_REGISTER_COMPONENT(OverlapItem, "OverlapItem") {
    r.Base<Item>();
    r.Field("fixedItem", &OverlapItem::fixedItem);
    r.Field("canBeTouch", &OverlapItem::canBeTouch);
    r.Field("destroyWithItem", &OverlapItem::destroyWithItem);
}

} // namespace Zephrane::Scripts::Items
