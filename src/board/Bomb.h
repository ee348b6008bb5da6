#pragma once
// The bomb: blasts the 3 x 3 square around it; paired with a bomb it blasts
// 5 x 5, paired with a rocket it joins the bomb-rocket blast.
#include "board/BonusItem.h"

namespace Zephrane::Scripts::Items::BonusItems {

class Bomb : public BonusItem {
public:
    Bomb() { type = BonusItemTypes::Bomb; }

    void ActivateBonus(bool byTouch, Completion callback) override;
    void DoubleBonusStartAnimation(BonusItem* secondBonus, Completion callback, float time) override;

private:
    engine::Routine AnimateBombBomb(BonusItem* secondBonus, Completion callback, float time);
};

} // namespace Zephrane::Scripts::Items::BonusItems
