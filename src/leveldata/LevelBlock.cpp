/*
 * Copies a cell with its layer set back to 0, and steps the layer in a cycle.
 */
#include "leveldata/LevelBlock.h"

namespace Zephrane::Scripts::LevelHandle {

LevelBlock LevelBlock::Clone() const {
    LevelBlock copy = *this;
    copy.layer = 0;
    return copy;
}

void LevelBlock::ChangeLayer() {
    if (layers.empty()) return;
    // With 3 layers the value runs from 0 to 4, then returns to 0.
    layer = (layer + 1) % (static_cast<int32_t>(layers.size()) + 2);
}

} // namespace Zephrane::Scripts::LevelHandle
