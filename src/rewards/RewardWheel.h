#pragma once
// One segment of the bonus wheel: a number of boosters of one kind, or coins
// when its kind is None. Its place on the wheel is where its rectangle sits
// around the wheel's centre.
#include <string>
#include <string_view>

#include "engine/Component.h"

namespace Zephrane::Scripts::GameGUI::BonusSpin {

class RewardWheel : public engine::Component {
public:
    // The booster kinds, numbered as the boosters number them; None: coins.
    enum Kind { Rocket = 0, Bomb = 1, Pinwheel = 2, Hammer = 3, Torpedo = 4, Pot = 5, Random = 6, None = 7 };

    int type = None; // "rewardType" in content: "type" names the component there
    int count = 0;
    std::string description;
    int descriptionLocalizationRefrence = 0;

    std::string GetDescription() const { return description; }
    // The booster's preference key ("Bomb"), empty for coins.
    std::string_view TypeName() const;
    // Degrees from the wheel's centre to the segment, counter-clockwise from the right.
    float AngleOnWheel() const;
};

} // namespace Zephrane::Scripts::GameGUI::BonusSpin
