#pragma once
// On a rocket's picture: the painted rocket sits a little left of centre while
// it lies flat, so its flame does not poke into the next cell.
#include "engine/Component.h"

namespace Zephrane::Scripts::Items::BonusItems {

class RocketPositionAdjust : public engine::Component {
public:
    void Update() override;
};

} // namespace Zephrane::Scripts::Items::BonusItems
