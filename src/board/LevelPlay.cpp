#include "board/LevelPlay.h"

namespace Zephrane::Scripts::LevelHandle {

engine::Event<> LevelPlay::OnStartMove;
engine::Event<> LevelPlay::OnAfterMove;

} // namespace Zephrane::Scripts::LevelHandle
