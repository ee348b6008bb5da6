#pragma once
// The header's sat balance: the controller's total as "N sats", with the
// attention animation running exactly while there is something to withdraw;
// its buttons open the controller's panels.
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class Animator;
class Text;
} // namespace engine

class fetchBalance : public engine::Component {
public:
    engine::Ref<engine::Text> MenuSatValueTxt;
    engine::Ref<engine::Animator> anim;
    int currencyRate = 26000;

    void Start() override;
    void Update() override;

    void updateHeaderScores();
    void RedeemPanel();
    void LuckyPanel();
    void SharePanel();
    void LeaderboardPanel();
    void OpenLink(const std::string& url);
};
