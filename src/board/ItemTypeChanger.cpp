/*
 * Replaces a piece with one made from another template at the same index and position. The old
 * piece goes straight to the pool or through DestroyItemStart without score or effect.
 */
#include "board/ItemTypeChanger.h"

#include "board/BonusItem.h"
#include "board/Field.h"
#include "board/Item.h"
#include "engine/ComponentRegistry.h"

namespace Zephrane::Scripts::Items {

void ItemTypeChanger::Awake() { item = GetComponent<Item>(); }

Item* ItemTypeChanger::SetType(const std::string& templateName, bool hideInstantly) {
    auto* field = LevelHandle::Field::Instance();
    if (!item || !field) return nullptr;
    // Colour, index and pos are read first, since the old piece may be reused once given back.
    const int oldColour = item->Color();
    const int index = item->index;
    const auto pos = item->pos;
    if (hideInstantly) item->PutBackIntoPool(0);
    else item->DestroyItemStart(true, 0, true, "", false);
    Item* made = field->CreateItem(templateName, index, pos);
    if (auto* bonus = dynamic_cast<BonusItems::BonusItem*>(made);
        bonus && bonus->type == BonusItems::BonusItemTypes::Pinwheel)
        made->SetColor(oldColour);
    return made;
}

BW_REGISTER_COMPONENT(ItemTypeChanger, "ItemTypeChanger") {}

} // namespace Zephrane::Scripts::Items
