/*
 * Shows and hides the referral panel and refreshes its content. Open activates the panel first and
 * then asks ShareManager and RestAPI for updates, skipping whichever does not exist.
 */
#include "backend/ReferralScreen.h"

#include "backend/RestAPI.h"
#include "backend/ShareManager.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/World.h"

// A screen without a panel of its own (the account panel's button) opens the one that has it.
engine::GameObject* ReferralScreen::Panel() {
    if (panel) return panel.get();
    // The first screen found with a panel is used. When there is none, Open still requests the
    // updates and Close does nothing.
    for (auto* screen : world().FindObjectsOfType<ReferralScreen>(true))
        if (screen->panel) return screen->panel.get();
    return nullptr;
}

void ReferralScreen::Open() {
    if (auto* shown = Panel()) shown->SetActive(true);
    if (auto* share = ShareManager::Instance()) share->UpdateStatus();
    auto* api = RestAPI::Instance();
    if (!api) return;
    api->GetReferralInvites();
    api->GetReferralHistory();
}

void ReferralScreen::Close() {
    if (auto* shown = Panel()) shown->SetActive(false);
}

BW_REGISTER_COMPONENT(ReferralScreen, "ReferralScreen") {
    r.Field("panel", &ReferralScreen::panel);
    r.Operation("Open", &ReferralScreen::Open);
    r.Operation("Close", &ReferralScreen::Close);
}
