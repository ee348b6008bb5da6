#pragma once
// A box: an ordinary obstacle that shakes as it breaks.
#include "board/Item.h"

namespace Zephrane::Scripts::Items {

class Box : public Item {
public:
    void DestroyItemStart(bool noScore = false, float delay = 0, bool noEffect = false,
                          const std::string& effectName = "", bool destroyAround = false) override;
};

} // namespace Zephrane::Scripts::Items
