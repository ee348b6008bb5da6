/*
 * Keeps a row of digit sprites in step with the MapLevel found through its parents. LateUpdate
 * compares the pin's number and lock with the last ones drawn, so the digits are rebuilt or
 * toggled only on a change.
 */
#include "screens/MapLevelNumber.h"

#include <string>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/World.h"
#include "screens/MapLevel.h"

namespace Zephrane::MapScripts {

// Draws the label at once instead of waiting for the first LateUpdate.
void MapLevelNumber::Start() { LateUpdate(); }

// The pin's number is set after the pin is built (generated maps), so the label
// follows it rather than reading it once.
void MapLevelNumber::LateUpdate() {
    const auto* level = gameObject().GetComponentInParent<MapLevel>();
    if (!level) return;
    if (level->Number != shown_) Show(level->Number);
    if (level->IsLocked != hidden_) {
        hidden_ = level->IsLocked;
        for (auto* child : transform().children()) child->gameObject().SetActive(!hidden_);
    }
}

void MapLevelNumber::Show(int32_t number) {
    shown_ = number;
    for (auto* child : transform().children()) world().Destroy(child->gameObject());
    const std::string digits = std::to_string(number);
    // Centres the row: at width 0.26 the digits of 125 run from -0.26 to 0.26, and those of 12 sit
    // at -0.13 and 0.13.
    const float first = -digitWidth * static_cast<float>(digits.size() - 1) / 2;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        auto& digit = world().CreateGameObject(std::string("Digit") + digits[i], &gameObject());
        digit.transform().localPosition = {first + digitWidth * static_cast<float>(i), 0, 0};
        auto& renderer = digit.AddComponent<engine::SpriteRenderer>();
        renderer.sprite = std::string("map_digit_") + digits[i];
        renderer.sortingLayerName = sortingLayerName;
        renderer.sortingOrder = sortingOrder;
        // New digits take on the current lock state, since LateUpdate toggles them only when it
        // changes.
        digit.SetActive(!hidden_);
    }
}

BW_REGISTER_COMPONENT(MapLevelNumber, "MapLevelNumber") {
    r.Field("digitWidth", &MapLevelNumber::digitWidth);
    r.Field("sortingLayerName", &MapLevelNumber::sortingLayerName);
    r.Field("sortingOrder", &MapLevelNumber::sortingOrder);
}

} // namespace Zephrane::MapScripts
