#pragma once
// The level-start popup: on the map (play1) it shows the targets of the level
// about to be played and the pre-level boosters, and Play opens the level; in
// the level (play2) it shows the same and hiding it starts the level.
#include <cstdint>
#include <vector>

#include "engine/Ref.h"
#include "screens/Popup.h"

namespace engine {
class Text;
}

namespace Zephrane::Scripts::Popups {

class PlayMenu : public Popup {
public:
    // A pre-level booster the player picked: its type number and how many
    // pieces of it the level places.
    struct SelectedBoost {
        int32_t type = 0;
        int32_t countItems = 1;
    };

    // Filled by the booster buttons of the popup.
    std::vector<SelectedBoost> selectedBoosts;
    engine::Ref<engine::Text> levelLabel;

    void ShowBeforeAnimation() override;

    void StartLevel();
    void ShowLeadboard();
};

} // namespace Zephrane::Scripts::Popups
