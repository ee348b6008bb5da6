#pragma once
// The bar towards the withdrawal threshold: the coins on the slider and in
// both labels each frame; from requiredAmount on the exchange choice shows in
// place of the middle background.
#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class Slider;
class Text;
} // namespace engine

class WithdrawSlider : public engine::Component {
public:
    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::Text> yourAmountText, outofTotalAmountText;
    engine::Ref<engine::GameObject> midBG, bottomBG, Binance, Coinbase;
    int requiredAmount = 50000;

    void Update() override;
};
