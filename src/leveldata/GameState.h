/*
 * Gives each state an explicit 32-bit number, so reordering the names or adding one leaves
 * existing values unchanged.
 */
#pragma once
#include <cstdint>

namespace Zephrane::Scripts::LevelHandle {

enum class GameState : int32_t {
    Prepare = 0,
    Playing = 1,
    GameOver = 2,
    Win = 3,
    Pause = 4,
    Prefailed = 5,
    PreWin = 6,
    PreWinAnimation = 7,
    Tutorial = 8,
    Regen = 9,
    PrepareTutorial = 10,
    CameraAnimation = 11,
    SwitchTutorial = 12,
};

} // namespace Zephrane::Scripts::LevelHandle
