#include "board/BonusItem.h"

#include <array>

#include "engine/ComponentRegistry.h"

namespace Zephrane::Scripts::Items::BonusItems {

void BonusItem::OnEnable() {
    Item::OnEnable();
    activated = false;
}

// A bonus hit by a blast goes off before it leaves the board.
void BonusItem::DestroyItemStart(bool noScore, float delay, bool noEffect, const std::string& effectName,
                                 bool destroyAround) {
    if (!activated) {
        ActivateBonus(false, {});
        return;
    }
    Item::DestroyItemStart(noScore, delay, noEffect, effectName, destroyAround);
}

void BonusItem::ActivateBonus(bool, std::function<void()> done) {
    if (activated) return;
    activated = true;
    latestMoveCounter = 0;
    Item::DestroyItemStart();
    if (done) done();
}

BW_REGISTER_COMPONENT(BonusItem, "BonusItem") {
    r.Base<Item>();
    r.Field("bonusType", [](BonusItem& b, const engine::Json& j, engine::FieldContext&) -> engine::FieldError {
        static constexpr std::array<std::string_view, 4> names{"Rocket", "Bomb", "Pinwheel", "None"};
        return engine::ReadNamedEnum(j, b.type, names);
    });
}

} // namespace Zephrane::Scripts::Items::BonusItems
