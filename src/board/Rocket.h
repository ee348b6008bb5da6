#pragma once
// The rocket: sweeps its row when horizontal (rotation 0) and its column when
// vertical (-90 degrees); paired with a rocket it sweeps three rows and three
// columns, paired with a bomb it joins the bomb-rocket blast.
#include "board/BonusItem.h"

namespace engine {
class Transform;
}

namespace Zephrane::Scripts::Items::BonusItems {

class Rocket : public BonusItem {
public:
    Rocket() { type = BonusItemTypes::Rocket; }

    void OnEnable() override;
    void ActivateBonus(bool byTouch, Completion callback) override;
    void DoubleBonusStartAnimation(BonusItem* secondBonus, Completion callback, float time) override;
    void AnimateBonus(Vector2Int cell, Completion callback) override;

    bool IsHorrizontal() const;
    void SetHorizontal(bool horizontal);
    // Where the picture sits off the piece's centre (it is shifted while horizontal).
    static engine::Vec3 GetOffset(const engine::Transform& transform);

private:
    engine::Routine AnimateRocketRocket(BonusItem* secondBonus, Completion callback, float time);
};

} // namespace Zephrane::Scripts::Items::BonusItems
