#pragma once
// The hint on a block's picture: while its group is big enough for a bonus the
// block shows that bonus's picture set, and goes back to set 0 when it shrinks.
#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {
class SpriteRenderer;
}

namespace Zephrane::Scripts::Items {

class Item;
class ColorComponent;

struct SpriteIcon {
    std::vector<std::string> _sprites; // by colour
};

class Icon : public engine::Component {
public:
    std::vector<SpriteIcon> sprites;
    engine::SpriteRenderer* spriteRenderer = nullptr;
    ColorComponent* colorComponent = nullptr;
    int32_t iconNum = 0;
    int32_t color = 0;
    Item* item = nullptr;

    void Awake() override;
    void OnEnable() override;
    void Show();
};

} // namespace Zephrane::Scripts::Items
