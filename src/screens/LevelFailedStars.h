#pragma once
// The lose popup: lights the stars the score had earned, as the win popup does;
// its buttons try the level again or leave it.
#include <vector>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "screens/Popup.h"

namespace Zephrane::Scripts::Popups {

class LevelFailedStars : public Popup {
public:
    std::vector<engine::Ref<engine::GameObject>> stars;

    void ShowBeforeAnimation() override;
};

} // namespace Zephrane::Scripts::Popups
