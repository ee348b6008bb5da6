#pragma once
// A board screen whose level is played by the whole level manager: taps play real
// moves (groups burst, pieces fall, bonuses are made and fire, targets count).
#include "board/TestBoard.h"
#include "level/LevelManager.h"

namespace boardtest {

using TestBoard = BasicTestBoard<LevelManager>;

} // namespace boardtest
