#pragma once
// Shows what the player has just been given: one picture of its list, chosen by
// the kind of reward. The life shop keeps it see-through while a video plays
// and makes it visible once the video has paid.
#include <vector>

#include "engine/Ref.h"
#include "screens/Popup.h"
#include "screens/RewardDescription.h"

namespace engine {
class CanvasGroup;
}

namespace Zephrane::Scripts::Popups {

class RewardPopup : public Popup {
public:
    std::vector<RewardDescription> rewardIcons;
    engine::Ref<engine::GameObject> iconPivot;
    // What "see-through" fades: the panel, not the popup's own show animation.
    engine::Ref<engine::CanvasGroup> contentGroup;

    void SetReward(RewardTypes type);
    void SetRewardNumber(int type) { SetReward(static_cast<RewardTypes>(type)); }
    void SetAlpha(float alpha);
    float Alpha() const;
};

} // namespace Zephrane::Scripts::Popups
