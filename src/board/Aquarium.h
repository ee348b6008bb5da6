#pragma once
// An aquarium: never destroyed. Every hit lets a fish out for the fish target,
// as long as that target is on screen and still open.
#include "board/Item.h"

namespace Zephrane::Scripts::Items {

class Aquarium : public Item {
public:
    std::string fishSprite = "fish"; // the picture the fish target counts
    std::string fishEffect;          // effect template shown as the fish leaves
    std::string audioSource;         // the splash

    void DestroyItemStart(bool noScore = false, float delay = 0, bool noEffect = false,
                          const std::string& effectName = "", bool destroyAround = false) override;
    void DestroyObstacle(Item* itemDestroyed) override;
};

} // namespace Zephrane::Scripts::Items
