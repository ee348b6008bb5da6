#pragma once
// One level button of the paged grid: its number, its stars and a lock.
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/WorldEvent.h"

namespace Zephrane::Scripts::LevelHandle {

class LevelGridObject : public engine::Component {
public:
    static engine::WorldEvent<int> OnLevelSelected; // the level a button opened

    int32_t number = 0;
    int32_t stars = 0;
    bool locked = false;

    void Show(int levelNumber, int starCount, bool isLocked);
    void Open();
};

} // namespace Zephrane::Scripts::LevelHandle
