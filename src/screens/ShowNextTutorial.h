#pragma once
// When the next tutorial window follows the current one.
#include <cstdint>

namespace Zephrane::Scripts::Tutorials {

enum class ShowNextTutorial : int32_t {
    OnTouch = 0,         // once this window has hidden
    AfterFinishMove = 1, // once the move the player made has finished
    None = 2,            // never: hiding this window starts play
};

} // namespace Zephrane::Scripts::Tutorials
