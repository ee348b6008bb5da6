/*
 * Before the popup's animation, hides the stars and then starts the coroutine that lights the
 * earned ones, so none stays lit from before.
 */
#include "screens/LevelFailedStars.h"

#include "engine/ComponentRegistry.h"
#include "screens/PopupStars.h"

namespace Zephrane::Scripts::Popups {

BW_REGISTER_COMPONENT(LevelFailedStars, "LevelFailedStars") {
    r.Base<Popup>();
    r.Field("stars", &LevelFailedStars::stars);
}

void LevelFailedStars::ShowBeforeAnimation() {
    PopupStars::ResetFastClock(world());
    PopupStars::HideAll(stars);
    StartCoroutine(PopupStars::LightOneByOne(&world(), stars, PopupStars::EarnedStars()));
}

} // namespace Zephrane::Scripts::Popups
