#pragma once
// What every level chooser shares: the two notices the rest of the game listens
// to. LevelSelected goes out when the player picks an open level (the game
// manager opens the level-start popup); LevelReached when the marker arrives at
// a level.
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/WorldEvent.h"
#include "screens/LevelReachedEventArgs.h"

namespace Zephrane::MapScripts {

class Levels : public engine::Component {
public:
    static engine::WorldEvent<const LevelReachedEventArgs&> LevelSelected;
    static engine::WorldEvent<const LevelReachedEventArgs&> LevelReached;

    // The player picked an open level: the game manager hears first, then LevelSelected goes out.
    static void Select(int32_t number);
    // The marker arrived: the game manager hears first, then onReached's listeners.
    static void Arrive(const engine::WorldEvent<>& onReached, int32_t lastReachedLevel);
};

} // namespace Zephrane::MapScripts
