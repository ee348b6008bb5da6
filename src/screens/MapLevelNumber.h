#pragma once
// The number painted on a level pin, in digit pictures laid out in a row. It
// shows the parent pin's Number and hides while the pin is locked.
#include <string>

#include "engine/Component.h"

namespace Zephrane::MapScripts {

class MapLevel;

class MapLevelNumber : public engine::Component {
public:
    float digitWidth = 0.26f; // world units between digit centres
    std::string sortingLayerName = "Blocks";
    int sortingOrder = 12;

    void Start() override;
    void LateUpdate() override;

private:
    void Show(int32_t number);

    int32_t shown_ = -1;
    bool hidden_ = false;
};

} // namespace Zephrane::MapScripts
