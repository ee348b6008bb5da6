/*
 * Sets the local position on every update, 0.121 left when the rotation is a whole turn and zero
 * otherwise, overwriting other changes; Rocket::GetOffset measures the resulting shift.
 */
#include "board/RocketPositionAdjust.h"

#include <cmath>

#include "engine/ComponentRegistry.h"
#include "engine/Math.h"
#include "engine/Transform.h"

namespace Zephrane::Scripts::Items::BonusItems {

void RocketPositionAdjust::Update() {
    const float right = std::cos(transform().rotation() * engine::Mathf::Deg2Rad);
    const bool horizontal = std::fabs(right - 1.f) < 1e-6f;
    transform().localPosition = horizontal ? engine::Vec3{-0.121f, 0, 0} : engine::Vec3{0, 0, 0};
}

BW_REGISTER_COMPONENT(RocketPositionAdjust, "RocketPositionAdjust") {}

} // namespace Zephrane::Scripts::Items::BonusItems
