#pragma once
// The booster shop: one booster's picture, text and price; buying adds its
// units for coins and reports the spending to the backend.
#include <string>

#include "engine/Ref.h"
#include "level/BoostParameters.h"
#include "screens/Popup.h"

namespace engine {
class Image;
class Text;
} // namespace engine

namespace Zephrane::Scripts::Popups {

class BoostShop : public Popup {
public:
    engine::Ref<engine::Image> iconTransform;
    engine::Ref<engine::Text> cost;
    engine::Ref<engine::Text> boostDescription;
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> amount; // how many units a purchase gives
    Boosts::BoostParameters parameters;
    std::string signatureForScore; // the last report's signed text

    // Shows this booster; icon is the button's picture (its image is copied).
    void SetBoost(const Boosts::BoostParameters& boost, engine::GameObject* icon);
    void BuyBoost();

private:
    void postScoresLevels();
};

} // namespace Zephrane::Scripts::Popups
