/*
 * Each named setter hands a fixed template name to SetType, which does the replacing and returns
 * the new piece.
 */
#pragma once
// Turns a piece into another kind in the same cell (boosters, the end-of-level bombs).
#include <string>

#include "engine/Component.h"

namespace Zephrane::Scripts::Items {

class Item;

class ItemTypeChanger : public engine::Component {
public:
    Item* item = nullptr;

    void Awake() override;
    // Null comes back if the object has no Item or there is no field. After a change the old piece
    // may be in the pool, so carry on with the returned one.
    Item* SetType(const std::string& templateName, bool hideInstantly);
    Item* SetRocket(bool hideInstantly) { return SetType("Rocket", hideInstantly); }
    Item* SetBomb(bool hideInstantly) { return SetType("Bomb", hideInstantly); }
    Item* SetPinwheel(bool hideInstantly) { return SetType("Pinwheel", hideInstantly); }
    Item* SetIngredient(bool hideInstantly) { return SetType("Ingredient", hideInstantly); }
    Item* SetIngredientBig(bool hideInstantly) { return SetType("IngredientBig", hideInstantly); }
    Item* SetBallItem(bool hideInstantly) { return SetType("BallItem", hideInstantly); }
};

} // namespace Zephrane::Scripts::Items
