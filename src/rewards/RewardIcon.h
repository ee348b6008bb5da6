#pragma once
// The prize shown after a bonus spin: a copy of the winning segment, twice
// its size, with the texts that go with it.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class GameObject;
class Image;
class Text;
} // namespace engine

namespace Zephrane::Scripts::GameGUI::BonusSpin {

class RewardWheel;

class RewardIcon : public engine::Component {
public:
    std::vector<std::string> sprites;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::GameObject> iconHolder;
    engine::Ref<engine::Text> text;
    engine::Ref<engine::Text> rewardName;

    void SetWheelReward(RewardWheel& reward);
    void SetIconSprite(int i);
};

} // namespace Zephrane::Scripts::GameGUI::BonusSpin
