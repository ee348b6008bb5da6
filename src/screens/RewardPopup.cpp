/*
 * Switches on the picture belonging to a reward type and reads or sets the alpha of the content
 * panel.
 */
#include "screens/RewardPopup.h"

#include "engine/CanvasGroup.h"
#include "engine/ComponentRegistry.h"

namespace Zephrane::Scripts::Popups {

BW_REGISTER_COMPONENT(RewardPopup, "RewardPopup") {
    r.Base<Popup>();
    r.Field("rewardIcons", &RewardPopup::rewardIcons);
    r.Field("iconPivot", &RewardPopup::iconPivot);
    r.Field("contentGroup", &RewardPopup::contentGroup);
    r.Operation("SetReward", &RewardPopup::SetRewardNumber);
}

void RewardPopup::SetReward(RewardTypes type) {
    // All pictures go off in a pass of their own, so an icon shared by two entries is not switched
    // off again after being chosen.
    for (const auto& entry : rewardIcons)
        if (engine::GameObject* icon = entry.icon.get()) icon->SetActive(false);
    for (const auto& entry : rewardIcons) {
        if (entry.rewardType != type) continue;
        if (engine::GameObject* icon = entry.icon.get()) icon->SetActive(true);
        // The first matching entry wins; a type without an entry leaves every picture off.
        return;
    }
}

void RewardPopup::SetAlpha(float alpha) {
    if (engine::CanvasGroup* group = contentGroup.get()) group->alpha = alpha;
}

float RewardPopup::Alpha() const {
    const engine::CanvasGroup* group = contentGroup.get();
    return group ? group->alpha : 1.f;
}

} // namespace Zephrane::Scripts::Popups
