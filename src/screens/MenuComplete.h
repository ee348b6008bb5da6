#pragma once
// The win popup: the earned stars light one by one, the satoshi side grants the
// level's points and an interstitial follows a second later. Next goes on to
// the next level (or home, once the settings send the player back to the map);
// after the last level a friendly end-of-levels popup takes the player home.
#include <vector>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "screens/Popup.h"

namespace engine {
class Animator;
class Text;
} // namespace engine

namespace Zephrane::Scripts::Popups {

class MenuComplete : public Popup {
public:
    static constexpr float kInterstitialDelay = 1.0f;

    std::vector<engine::Ref<engine::GameObject>> stars; // the three lit star pictures
    engine::Ref<engine::Animator> character;            // the mascot
    engine::Ref<engine::Text> scoreLabel;

    void ShowBeforeAnimation() override;

    void Next();
    void Home();
    void ShowLeadboard();
    void AnimateCharacter();

private:
    bool IsLastLevel(int level) const;
};

} // namespace Zephrane::Scripts::Popups
