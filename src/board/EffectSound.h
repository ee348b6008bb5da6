#pragma once
// Plays its clip once each time its effect object appears (the sweeps and blasts carry their own sound).
#include <string>

#include "engine/Component.h"

namespace Zephrane::Scripts::Items::BonusItems {

class EffectSound : public engine::Component {
public:
    std::string clip;

    void OnEnable() override;
};

} // namespace Zephrane::Scripts::Items::BonusItems
