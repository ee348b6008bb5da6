#include "screens/Levels.h"

namespace Zephrane::MapScripts {

engine::Event<const LevelReachedEventArgs&> Levels::LevelSelected;
engine::Event<const LevelReachedEventArgs&> Levels::LevelReached;

} // namespace Zephrane::MapScripts
