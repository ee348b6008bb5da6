#pragma once
// One piece's view on the wheel: its background, prize icon and amount.
#include "engine/Component.h"
#include "engine/Ref.h"
#include "rewards/FortuneWheelTypes.h"

namespace engine {
class Image;
class Text;
} // namespace engine

namespace FortuneWheel {

class PieceObject : public engine::Component {
public:
    engine::Ref<engine::Image> backgroundImage;
    engine::Ref<engine::Image> rewardIcon;
    engine::Ref<engine::Text> rewardAmount;
    RewardEnum rewardCategory = RewardEnum::None;
    int index = 0;

    void SetValues(int pieceNo);
};

} // namespace FortuneWheel
