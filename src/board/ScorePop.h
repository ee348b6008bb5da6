#pragma once
// The points of a burst group, floating up from the tapped block, then back to the pool.
#include "engine/Component.h"

namespace Zephrane::Scripts::Items {

class ScorePop : public engine::Component {
public:
    float seconds = 0.7f;
    float rise = 0.9f;

    void OnEnable() override;
};

} // namespace Zephrane::Scripts::Items
