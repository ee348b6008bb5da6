#pragma once
// On the paged level grid: a button's pick goes out as the map's level-selected
// notice, so the game manager opens the level-start popup the same way from
// either home screen.
#include "engine/Component.h"

namespace Zephrane::MapScripts {

class GridLevelSelection : public engine::Component {
public:
    void OnEnable() override;
};

} // namespace Zephrane::MapScripts
