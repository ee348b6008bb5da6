/*
 * Gives the two static move events of the level their storage.
 */
#include "board/LevelPlay.h"

namespace Zephrane::Scripts::LevelHandle {

engine::WorldEvent<> LevelPlay::OnStartMove;
engine::WorldEvent<> LevelPlay::OnAfterMove;

} // namespace Zephrane::Scripts::LevelHandle
