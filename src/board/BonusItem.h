#pragma once
// A bonus piece (rocket, bomb, pinwheel). For now it can be made, lies on the
// board and clears itself when it goes off; its blast comes with the bonus pieces' own work.
#include <functional>

#include "board/Item.h"

namespace Zephrane::Scripts::Items::BonusItems {

enum class BonusItemTypes : int32_t { Rocket = 0, Bomb = 1, Pinwheel = 2, None = 3 };

class BonusItem : public Item {
public:
    BonusItemTypes type = BonusItemTypes::None;
    bool activated = false;

    void OnEnable() override;
    void DestroyItemStart(bool noScore = false, float delay = 0, bool noEffect = false,
                          const std::string& effectName = "", bool destroyAround = false) override;
    // Goes off; done runs once the effect is over.
    virtual void ActivateBonus(bool byTouch, std::function<void()> done);
};

} // namespace Zephrane::Scripts::Items::BonusItems
