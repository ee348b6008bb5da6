#pragma once
// Children side by side, left to right (a row of reward tiles).
#include "engine/LayoutGroup.h"

namespace engine {

class HorizontalLayoutGroup : public LayoutGroup {
public:
    HorizontalLayoutGroup() : LayoutGroup(0) {}
};

} // namespace engine
