#pragma once
// Children stacked top to bottom (the rows of a scroll list).
#include "engine/LayoutGroup.h"

namespace engine {

class VerticalLayoutGroup : public LayoutGroup {
public:
    VerticalLayoutGroup() : LayoutGroup(1) {}
};

} // namespace engine
