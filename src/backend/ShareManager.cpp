/*
 * Sends the invitation to the platform's share call and turns the stored invite count into opened
 * locks and the next target. UpdateStatus runs at Start and on request, so a count that changes in
 * between shows only after another call.
 */
#include "backend/ShareManager.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "platform/Preferences.h"
#include "platform/SystemServices.h"

ShareManager* ShareManager::Instance() { return engine::World::Current().Instance<ShareManager>(); }

void ShareManager::Awake() {
    // The first instance stays; a later one removes itself.
    if (!world().RegisterInstance(*this)) world().Destroy(*this);
}

void ShareManager::OnDestroy() { world().ClearInstance(*this); }

void ShareManager::ShareBtn() { ShareTextAndURL(InvitationText(), StorePage()); }

void ShareManager::ShareTextAndURL(std::string text, std::string url) {
    engine::Log::Info(text + " " + url);
    if (auto* system = world().Service<platform::SystemServices>())
        system->Share({}, text + "\n\n" + url, kChooserTitle);
}

void ShareManager::UpdateStatus() {
    auto* preferences = world().Service<platform::Preferences>();
    const int invited = preferences ? preferences->GetInt("TotalInvited", 0) : 0;
    if (TotalInvitedTxt) TotalInvitedTxt->text = std::to_string(invited);
    // Stops at the shorter list, so a lock without a count, or a count without a lock, is left
    // alone. Locks are only ever switched off here.
    for (std::size_t i = 0; i < Locks.size() && i < RewardSats.size(); ++i) {
        if (invited < RewardSats[i]) continue;
        if (Locks[i]) Locks[i]->SetActive(false);
        // With counts 5, 10, 20 and 12 invites, the first pass sets 10, the second 20, and the
        // third is skipped, so the target is 20. Reaching the last count leaves the target as it
        // was.
        if (i + 1 < RewardSats.size()) currentTarget = RewardSats[i + 1];
    }
    if (currentTarget == 0) currentTarget = 1;
}

BW_REGISTER_COMPONENT(ShareManager, "ShareManager") {
    r.Field("Locks", &ShareManager::Locks);
    r.Field("RewardSats", &ShareManager::RewardSats);
    r.Field("TotalInvitedTxt", &ShareManager::TotalInvitedTxt);
    r.Field("currentTarget", &ShareManager::currentTarget);
    r.Field("productName", &ShareManager::productName);
    r.Field("packageIdentifier", &ShareManager::packageIdentifier);
    r.Field("storePageAddress", &ShareManager::storePageAddress);
    r.Operation("ShareBtn", &ShareManager::ShareBtn);
    r.Operation("UpdateStatus", &ShareManager::UpdateStatus);
}
