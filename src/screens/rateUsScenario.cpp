/*
 * Decides once, at Start, whether to show the rating panel, using two stored preferences: the
 * LevelPlayedCounter count and the UserRated flag. The panel's operations, rateUs and Close, both
 * end by hiding it, but only rateUs writes UserRated, the flag that keeps later Starts from
 * asking.
 */
#include "screens/rateUsScenario.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "platform/Preferences.h"
#include "platform/SystemServices.h"

namespace Zephrane::MapScripts {

void rateUsScenario::Start() {
    auto* prefs = world().Service<platform::Preferences>();
    if (!prefs) return;
    if (prefs->GetInt("LevelPlayedCounter", 0) > 4 && prefs->GetInt("UserRated", 0) == 0) {
        if (ratePanel) ratePanel->SetActive(true);
        // With the key gone the next read falls back to 0, so a player who only closed the panel
        // is asked again once the count reaches 5.
        prefs->DeleteKey("LevelPlayedCounter");
        prefs->Save();
    }
}

void rateUsScenario::rateUs() {
    if (auto* system = world().Service<platform::SystemServices>(); system && !storeUrl.empty())
        system->OpenUrl(storeUrl);
    if (auto* prefs = world().Service<platform::Preferences>()) {
        prefs->SetInt("UserRated", 1);
        prefs->Save();
    }
    Close();
}

void rateUsScenario::Close() {
    if (ratePanel) ratePanel->SetActive(false);
}

BW_REGISTER_COMPONENT(rateUsScenario, "rateUsScenario") {
    r.Field("ratePanel", &rateUsScenario::ratePanel);
    r.Field("storeUrl", &rateUsScenario::storeUrl);
    r.Operation("rateUs", &rateUsScenario::rateUs);
    r.Operation("Close", &rateUsScenario::Close);
}

} // namespace Zephrane::MapScripts
