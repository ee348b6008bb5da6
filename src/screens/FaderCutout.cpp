/*
 * Replaces the fader's single image with four bands that leave a rectangle open. Awake makes the
 * missing bands, Cut stores the hole and lays the bands around it, and LateUpdate keeps them
 * matched to the fader until Clear gives the drawing back to the fader's own image.
 */
#include "screens/FaderCutout.h"

#include <algorithm>
#include <string>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/World.h"

namespace Zephrane::Scripts::Popups {

namespace {
constexpr float kCanvasWidth = 720, kCanvasHeight = 1280;
}

BW_REGISTER_COMPONENT(FaderCutout, "FaderCutout") {}

void FaderCutout::Awake() {
    for (std::size_t i = 0; i < bands.size(); ++i) {
        if (bands[i]) continue;
        engine::GameObject& band = world().CreateGameObject("Band" + std::to_string(i), &gameObject());
        auto& rect = band.AddComponent<engine::RectTransform>();
        // With anchors and pivot at the lower left, anchoredPosition is the band's lower-left
        // corner and sizeDelta its full size, as PlaceBands expects.
        rect.anchorMin = rect.anchorMax = {0, 0};
        rect.pivot = {0, 0};
        bands[i] = band.AddComponent<engine::Image>().ref<engine::Image>();
        band.SetActive(false);
    }
}

void FaderCutout::Cut(engine::Rect hole) {
    hole_ = hole;
    cutting_ = true;
    PlaceBands();
}

void FaderCutout::Clear() {
    cutting_ = false;
    // LateUpdate switched this image off. The flag is cleared first, so LateUpdate does not switch
    // it off again.
    if (auto* own = GetComponent<engine::Image>()) own->SetEnabled(true);
    for (auto& band : bands)
        if (band) band->gameObject().SetActive(false);
}

// The bands take the fader's colour as it fades, and block taps as it does.
void FaderCutout::LateUpdate() {
    auto* own = GetComponent<engine::Image>();
    if (!cutting_ || !own) return;
    // Left on, the fader's own image would cover the hole as well. Its colour and raycastTarget
    // can still be read while it is off.
    own->SetEnabled(false);
    for (auto& band : bands) {
        if (!band) continue;
        band->color = own->color;
        band->raycastTarget = own->raycastTarget;
    }
}

void FaderCutout::PlaceBands() {
    // Clamping keeps every band's size from going negative when the hole reaches past the canvas:
    // x -20 with width 120 gives left 0 and right 100.
    const float left = std::clamp(hole_.x, 0.f, kCanvasWidth), right = std::clamp(hole_.xMax(), 0.f, kCanvasWidth);
    const float bottom = std::clamp(hole_.y, 0.f, kCanvasHeight), top = std::clamp(hole_.yMax(), 0.f, kCanvasHeight);
    // The side bands are only as tall as the hole, so no two bands overlap and darken twice. A 300
    // by 400 hole at (100, 200) gives heights 200 below and 680 above, and widths 100 left and 320
    // right.
    const engine::Rect places[4] = {{0, 0, kCanvasWidth, bottom},
                                    {0, top, kCanvasWidth, kCanvasHeight - top},
                                    {0, bottom, left, top - bottom},
                                    {right, bottom, kCanvasWidth - right, top - bottom}};
    for (std::size_t i = 0; i < bands.size(); ++i) {
        if (!bands[i]) continue;
        auto* rect = bands[i]->gameObject().GetComponent<engine::RectTransform>();
        rect->anchoredPosition = {places[i].x, places[i].y};
        rect->sizeDelta = {places[i].width, places[i].height};
        bands[i]->gameObject().SetActive(true);
    }
    // Matches the bands to the fader at once instead of waiting for the next frame's call.
    LateUpdate();
}

} // namespace Zephrane::Scripts::Popups
