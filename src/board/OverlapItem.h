#pragma once
// A cover laid over a cell (ice, chains, a cage). It belongs to the cell, not to
// the piece: whatever lies in the cell now is the piece it covers. It takes the
// hit meant for that piece, may hold it in place and may keep taps off it.
#include "board/Item.h"

namespace Zephrane::Scripts::Items {

class OverlapItem : public Item {
public:
    Item* itemUnder = nullptr; // kept for the template; ItemUnder() is what counts
    bool fixedItem = false;
    bool canBeTouch = true;
    bool destroyWithItem = false;

    // The piece in the covered cell now, or none.
    Item* ItemUnder() const;

    void ActivateItem() override;
    void DestroyItemStart(bool noScore = false, float delay = 0, bool noEffect = false,
                          const std::string& effectName = "", bool destroyAround = false) override;
    void DestroyObstacle(Item* item) override;
};

} // namespace Zephrane::Scripts::Items
