/*
 * Derives a segment's booster name from its numeric kind and its bearing from where its rectangle
 * is anchored.
 */
#include "rewards/RewardWheel.h"

#include <array>
#include <cmath>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"

namespace Zephrane::Scripts::GameGUI::BonusSpin {

BW_REGISTER_COMPONENT(RewardWheel, "RewardWheel") {
    r.Field("rewardType", &RewardWheel::type); // "type" names the component in content
    r.Field("count", &RewardWheel::count);
    r.Field("description", &RewardWheel::description);
    r.Field("descriptionLocalizationRefrence", &RewardWheel::descriptionLocalizationRefrence);
}

// The table follows the order of Kind. None is 7, one past its end, and like other values out of
// range gives an empty view.
std::string_view RewardWheel::TypeName() const {
    static constexpr std::array<std::string_view, 7> kNames{"Rocket",  "Bomb", "Pinwheel", "Hammer",
                                                            "Torpedo", "Pot",  "Random"};
    return type >= 0 && type < static_cast<int>(kNames.size()) ? kNames[static_cast<std::size_t>(type)]
                                                               : std::string_view();
}

float RewardWheel::AngleOnWheel() const {
    const auto* rect = gameObject().GetComponent<engine::RectTransform>();
    const engine::Vec2 at = rect ? rect->anchoredPosition : engine::Vec2{};
    // The result runs from -180 to 180: a segment at (0, 100) is at 90 degrees, one at (0, -100)
    // at -90.
    return std::atan2(at.y, at.x) * 180.0f / 3.14159265f;
}

} // namespace Zephrane::Scripts::GameGUI::BonusSpin
