/*
 * Once enabled, passes each number from the grid's OnLevelSelected straight to Levels::Select,
 * with no lock check of its own.
 */
#include "screens/GridLevelSelection.h"

#include "board/LevelGridObject.h"
#include "engine/ComponentRegistry.h"
#include "screens/Levels.h"

namespace Zephrane::MapScripts {

void GridLevelSelection::OnEnable() {
    Zephrane::Scripts::LevelHandle::LevelGridObject::OnLevelSelected.Subscribe(
        *this, [](int number) { Levels::Select(number); });
}

BW_REGISTER_COMPONENT(GridLevelSelection, "GridLevelSelection") {}

} // namespace Zephrane::MapScripts
