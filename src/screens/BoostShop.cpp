/*
 * Sells one booster at a time. SetBoost stores the booster's parameters and fills the window;
 * BuyBoost then works from the stored parameters alone, so SetBoost has to come first. A purchase
 * charges the coins, raises the saved count, reports the spending and closes the window, in that
 * order.
 */
#include "screens/BoostShop.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "level/GameManager.h"
#include "level/ScoreReports.h"
#include "platform/Preferences.h"

namespace Zephrane::Scripts::Popups {

BW_REGISTER_COMPONENT(BoostShop, "BoostShop") {
    r.Base<Popup>();
    r.Field("iconTransform", &BoostShop::iconTransform);
    r.Field("cost", &BoostShop::cost);
    r.Field("boostDescription", &BoostShop::boostDescription);
    r.Field("title", &BoostShop::title);
    r.Field("amount", &BoostShop::amount);
    r.Operation("BuyBoost", &BoostShop::BuyBoost);
}

void BoostShop::SetBoost(const Boosts::BoostParameters& boost, engine::GameObject* icon) {
    parameters = boost;
    if (iconTransform) {
        // With no icon, or no Image under it, the sprite shown before stays.
        const engine::Image* picture = icon ? icon->GetComponentInChildren<engine::Image>(true) : nullptr;
        if (picture) iconTransform->sprite = picture->sprite;
        iconTransform->transform().localScale = {1, 1, 1};
    }
    if (cost) cost->text = std::to_string(boost.cost);
    if (boostDescription) boostDescription->text = boost.description;
    if (title) title->text = Boosts::BoostTypeName(boost.boostType);
    if (amount) amount->text = "x" + std::to_string(boost.purchasingAmount);
}

// The units bought come on top of what is owned: a tutorial may have given
// some, so the shop can be reached with units left.
void BoostShop::BuyBoost() {
    // A tap while the window is already closing buys nothing.
    if (hiding() || parameters.boostType == Boosts::BoostType::None) return;
    GameManager* game = GameManager::Instance();
    // A refused purchase ends here, before units are added or spending is reported.
    if (!game || !game->Purchasing(parameters.cost)) return;
    if (auto* prefs = world().Service<platform::Preferences>()) {
        const std::string key = Boosts::BoostTypeName(parameters.boostType);
        // The booster's type name is the key and a missing key counts as 0. With 2 owned and 3
        // bought, 5 is stored.
        prefs->SetInt(key, prefs->GetInt(key, 0) + parameters.purchasingAmount);
        prefs->Save();
    }
    // Spending is reported as a negative amount, so a cost of 50 becomes -50. It has to be pending
    // before postScoresLevels sends the report.
    ScoreReports::SetPending(world(), -parameters.cost, "Bought_boost");
    postScoresLevels();
    Hide();
}

void BoostShop::postScoresLevels() { signatureForScore = ScoreReports::Send(world()); }

} // namespace Zephrane::Scripts::Popups
