#pragma once
// The colour part of a piece: which of its pictures shows, and the colour it stands for.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"

namespace engine {
class SpriteRenderer;
}

namespace Zephrane::Scripts::Items {

class ColorComponent : public engine::Component {
public:
    int32_t color = 0;
    std::vector<std::string> Sprites; // one picture per colour
    engine::Event<int> OnColorChanged;
    engine::SpriteRenderer* spriteRenderer = nullptr;
    std::vector<ColorComponent*> colorComponents; // this part's object and children
    bool RandomColorOnAwake = true;

    void Awake() override;
    void OnEnable() override;

    void SetColor(int c);
    // A colour from the level's colours, avoiding the given ones while enough stay.
    void RandomizeColor(const std::vector<int>& exceptColors);
};

} // namespace Zephrane::Scripts::Items
