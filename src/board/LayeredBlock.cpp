/*
 * Tracks how many hits a piece still needs and shows the matching stack of layer pictures.
 * ChangeLayer moves the count and redraws the stack from it, while SetColor and GetTextures work
 * on the pictures whatever the count is.
 */
#include "board/LayeredBlock.h"

#include <algorithm>
#include <cmath>

#include "board/ColorComponent.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"

namespace Zephrane::Scripts::Items {

void LayeredBlock::ChangeLayer(int n, const std::function<void()>& callback) {
    currentLayer += n;
    // The clamp limits the pictures, not currentLayer. With 3 pictures a count of 4 shows 3, a
    // count of 3 shows 2, and 1 shows none; 0 gives -1, so the loop below does not run.
    const int shown = std::clamp(currentLayer, 0, static_cast<int>(objects.size()) + 1) - 1;
    // Hiding everything first lets the same code serve a rising and a falling count.
    for (auto& layer : objects)
        if (layer) layer->SetActive(false);
    for (int i = 0; i < shown; ++i)
        if (auto& layer = objects[static_cast<std::size_t>(i)]) layer->SetActive(true);
    if (callback && currentLayer == 0) callback();
}

void LayeredBlock::SetColor(int color) {
    for (auto* part : gameObject().GetComponentsInChildren<ColorComponent>(true)) part->SetColor(color);
}

std::vector<LevelHandle::TexPos> LayeredBlock::GetTextures(int color) const {
    std::vector<LevelHandle::TexPos> out;
    for (const auto& layer : objects) {
        if (!layer) continue;
        LevelHandle::TexPos tex;
        // A colour outside the sprite list takes the nearest end: with 4 sprites, 7 gives sprite 3
        // and -2 gives sprite 0.
        if (auto* part = layer->GetComponent<ColorComponent>(); part && !part->Sprites.empty())
            tex.Texture2D = part->Sprites[static_cast<std::size_t>(
                std::clamp(color, 0, static_cast<int>(part->Sprites.size()) - 1))];
        else if (auto* picture = layer->GetComponent<engine::SpriteRenderer>()) tex.Texture2D = picture->sprite;
        // fmod keeps the sign, so -90 needs the extra turn to become 270, while 450 is already 90.
        float angle = std::fmod(layer->transform().localRotation, 360.f);
        if (angle < 0) angle += 360.f;
        tex.rotation = {0, 0, angle};
        const engine::Vec3 scale = layer->transform().lossyScale();
        tex.scale = {scale.x, scale.y};
        out.push_back(tex);
    }
    return out;
}

BW_REGISTER_COMPONENT(LayeredBlock, "LayeredBlock") {
    r.Field("objects", &LayeredBlock::objects);
    r.Field("currentLayer", &LayeredBlock::currentLayer);
}

} // namespace Zephrane::Scripts::Items
