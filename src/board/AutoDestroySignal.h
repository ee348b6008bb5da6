#pragma once
// A signal reaction for effect animations: Destroy() removes the effect object.
#include "engine/Component.h"

namespace Zephrane::Scripts::Items::BonusItems {

class AutoDestroySignal : public engine::Component {
public:
    void Destroy();
};

} // namespace Zephrane::Scripts::Items::BonusItems
