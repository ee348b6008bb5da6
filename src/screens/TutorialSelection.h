#pragma once
// The part of a tutorial window's record that says what it highlights.
#include <cstdint>

#include "board/BonusItem.h"
#include "leveldata/LevelBlock.h"
#include "screens/Conditions.h"
#include "screens/SelectionTypes.h"

namespace Zephrane::Scripts::Tutorials {

struct TutorialSelection {
    SelectionTypes selectionTypes = SelectionTypes::DontSelectBlocks;
    int32_t selectMatch = 0;
    Conditions condition = Conditions::Equals;
    Items::BonusItems::BonusItemTypes selectBonusItemType = Items::BonusItems::BonusItemTypes::None;
    bool selectAllBlocks = false;
    LevelHandle::Vector2Int selectBlock;
    int32_t selectRowColumn = 0;
};

} // namespace Zephrane::Scripts::Tutorials
