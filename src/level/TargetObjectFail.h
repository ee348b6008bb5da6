#pragma once
// A target on the lose screen: only the targets still missing stay visible.
#include "level/TargetObject.h"

namespace Zephrane::Scripts::GameGUI {

class TargetObjectFail : public TargetObject {
public:
    void Update() override;
};

} // namespace Zephrane::Scripts::GameGUI
