#pragma once
// The "level complete" banner between the last needed move and the bonus
// sequence: two frames after it shows, the level moves on to its win
// animation and the banner hides itself.
#include "screens/Popup.h"

namespace Zephrane::Scripts::Popups {

class PreComplete : public Popup {
public:
    void ShowBeforeAnimation() override;

private:
    engine::Routine StartWinAnimation();
};

} // namespace Zephrane::Scripts::Popups
