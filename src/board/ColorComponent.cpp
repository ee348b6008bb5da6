/*
 * Sets a piece's colour number, picks the matching picture, copies the number to the mirror field
 * and then tells the listeners. Enabling the part can draw a random colour, which RandomizeColor
 * also gives to the child parts.
 */
#include "board/ColorComponent.h"

#include <algorithm>

#include "board/ColorGenerator.h"
#include "board/LevelPlay.h"
#include "engine/ComponentRegistry.h"
#include "engine/SpriteRenderer.h"

namespace Zephrane::Scripts::Items {

void ColorComponent::Awake() {
    spriteRenderer = GetComponent<engine::SpriteRenderer>();
    colorComponents = gameObject().GetComponentsInChildren<ColorComponent>(true);
}

void ColorComponent::OnEnable() {
    if (RandomColorOnAwake) RandomizeColor({});
}

void ColorComponent::SetColor(int c) {
    if (!Sprites.empty() && spriteRenderer) {
        // Only the picture index is clamped: with four pictures, colour 6 shows picture 3 yet is
        // stored as 6.
        const int shown = std::clamp(c, 0, static_cast<int>(Sprites.size()) - 1);
        spriteRenderer->sprite = Sprites[static_cast<std::size_t>(shown)];
    }
    color = c;
    // Written before the event, so listeners find the copy up to date.
    if (mirror_ && !mirrorOwner_.expired()) *mirror_ = c;
    OnColorChanged.Invoke(c);
}

void ColorComponent::RandomizeColor(const std::vector<int>& exceptColors) {
    auto* manager = LevelHandle::LevelPlay::Current();
    const int maxColors = manager ? manager->maxColors : static_cast<int>(std::max<std::size_t>(Sprites.size(), 1));
    const int c = ColorGenerator::GenColor(world().random(), maxColors, exceptColors);
    SetColor(c);
    for (auto* part : colorComponents)
        if (part != this) part->SetColor(c);
}

BW_REGISTER_COMPONENT(ColorComponent, "ColorComponent") {
    r.Field("color", &ColorComponent::color);
    r.Field("Sprites", &ColorComponent::Sprites);
    r.Field("RandomColorOnAwake", &ColorComponent::RandomColorOnAwake);
}

} // namespace Zephrane::Scripts::Items
