#pragma once
// A label showing every star the player has earned on the map so far, set when
// its screen starts.
#include "engine/Component.h"

namespace Zephrane::MapScripts {

class StoredStarsCount : public engine::Component {
public:
    void Start() override;

    // The sum of the stored stars of every level up to the newest reached.
    static int Total(engine::World& world);
};

} // namespace Zephrane::MapScripts
