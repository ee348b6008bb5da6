#pragma once
// A snail: it takes two hits, at most one per move wave; the first wakes it up.
#include "board/Item.h"

namespace engine {
class Animator;
}

namespace Zephrane::Scripts::Items {

class Snail : public Item {
public:
    engine::Ref<engine::Animator> eyeAnimator;
    int32_t hp = 2;
    std::string audioSource; // the sound it makes when a hit wakes it

    void DestroyItemStart(bool noScore = false, float delay = 0, bool noEffect = false,
                          const std::string& effectName = "", bool destroyAround = false) override;
    void DestroyObstacle(Item* itemDestroyed) override;

private:
    bool FirstHitThisWave();
};

} // namespace Zephrane::Scripts::Items
