#pragma once
// Asks for a rating on the map after a few wins: when the map opens with more
// than four wins counted since the last ask and the player has not rated yet,
// the rating panel shows and the count starts again.
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace Zephrane::MapScripts {

class rateUsScenario : public engine::Component {
public:
    engine::Ref<engine::GameObject> ratePanel;
    std::string storeUrl; // the app's store page

    void Start() override;
    // "Rate us": the store page, and the player is never asked again.
    void rateUs();
    // "Not now".
    void Close();
};

} // namespace Zephrane::MapScripts
