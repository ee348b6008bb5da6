#include "backend/ReferralScreen.h"

#include "backend/RestAPI.h"
#include "backend/ShareManager.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"

void ReferralScreen::Open() {
    if (panel) panel->SetActive(true);
    if (auto* share = ShareManager::Instance()) share->UpdateStatus();
    auto* api = RestAPI::Instance();
    if (!api) return;
    api->GetReferralInvites();
    api->GetReferralHistory();
}

void ReferralScreen::Close() {
    if (panel) panel->SetActive(false);
}

BW_REGISTER_COMPONENT(ReferralScreen, "ReferralScreen") {
    r.Field("panel", &ReferralScreen::panel);
    r.Operation("Open", &ReferralScreen::Open);
    r.Operation("Close", &ReferralScreen::Close);
}
