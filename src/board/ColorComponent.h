#pragma once
// The colour part of a piece: which of its pictures shows, and the colour it stands for.
#include <cstdint>
#include <memory>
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
    // Keeps *mirror, a field of owner, equal to color from now on, while owner
    // lives. The piece made of this part keeps a copy beside the fields the
    // group rebuild reads.
    void MirrorColorInto(engine::Component& owner, int32_t* mirror) {
        mirrorOwner_ = owner.weak_from_this();
        mirror_ = mirror;
        *mirror_ = color;
    }

private:
    std::weak_ptr<engine::Component> mirrorOwner_;
    int32_t* mirror_ = nullptr;
};

} // namespace Zephrane::Scripts::Items
