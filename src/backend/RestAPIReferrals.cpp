// The referral lists of RestAPI: accepted invites and referral rewards.
#include "backend/JsonRecord.h"
#include "backend/ReferralRows.h"
#include "backend/RestAPI.h"
#include "backend/ShareManager.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "platform/Preferences.h"

void RestAPI::GetReferralInvites() { LoadInvites(false); }

void RestAPI::GetReferralInvitesNoti() { LoadInvites(true); }

// Both public loaders share this request; the flag travels into the reply callback and decides
// there which table gets the rows.
void RestAPI::LoadInvites(bool notificationPanel) {
    auto self = ref<RestAPI>();
    Send(platform::HttpMethod::Get, "user/invites", {}, true, false)
        .Then([self, notificationPanel](const platform::HttpResponse& reply) {
            // The reply can arrive after this component is gone, so the callback asks the
            // reference again and drops the reply when it yields null.
            auto* api = self.get();
            if (!api) return;
            // A body that cannot be read as the invite record ends here with a log line, so the
            // saved count and the tables keep what they had.
            auto invites = backend::FromBody<RootClassForInvite>(reply.body);
            if (!invites.ok()) return engine::Log::Info("failure in loading invites: " + reply.body);
            api->ShowInvites(invites.value(), notificationPanel);
        })
        .Catch([](const platform::HttpError& failure) {
            engine::Log::Info("failure in loading invites: " + failure.error + " " + failure.body);
        });
}

void RestAPI::ShowInvites(const RootClassForInvite& reply, bool notificationPanel) {
    const int count = static_cast<int>(reply.invites.size());
    if (!notificationPanel) InviteEntries = count;
    // Nothing else writes "TotalInvited": the milestones count the accepted invites.
    if (auto* preferences = world().Service<platform::Preferences>()) {
        // This comes before the empty check further down, so a reply without invites still writes
        // 0 over an older count.
        preferences->SetInt("TotalInvited", count);
        preferences->Save();
    }
    if (auto* share = ShareManager::Instance()) share->UpdateStatus();
    if (notificationPanel && NoReferralHistoryFoundText) NoReferralHistoryFoundText->SetActive(false);
    if (count == 0) return engine::Log::Info("invites is empty");
    auto* rows = ReferralRows::Instance();
    if (!rows) return;
    for (int i = 0; i < count; ++i) {
        if (notificationPanel) rows->InviteEntriesInTableNoti(reply.invites[i].email, i);
        else rows->InviteEntriesInTable(reply.invites[i].email, i);
    }
}

void RestAPI::GetReferralHistory() {
    auto self = ref<RestAPI>();
    // This asks for page 0 with a page size of 10 and requests no later page, so HistoryEntries
    // counts the rows of this one reply, not of the whole history.
    Send(platform::HttpMethod::Get, "user/transactions/history?pageNumber=0&pageSize=10", {}, true, false)
        .Then([self](const platform::HttpResponse& reply) {
            auto* api = self.get();
            if (!api) return;
            auto history = backend::FromBody<RootClassForHistory>(reply.body);
            if (!history.ok()) return engine::Log::Info("failure in loading history: " + reply.body);
            api->ShowHistory(history.value());
        })
        .Catch([](const platform::HttpError& failure) {
            engine::Log::Info("failure in loading history: " + std::to_string(failure.body.size()) + " " +
                              failure.body);
        });
}

// The count is stored first and drives both outcomes: 0 turns the notice on and adds no rows,
// while 3 turns it off and passes row indexes 0, 1 and 2 together with each email and amount.
void RestAPI::ShowHistory(const RootClassForHistory& reply) {
    HistoryEntries = static_cast<int>(reply.data.size());
    if (HistoryEntries == 0) {
        if (NoReferralHistoryFoundText) NoReferralHistoryFoundText->SetActive(true);
        return engine::Log::Info("history is empty");
    }
    // A notice shown for an empty list before must not sit over the rows now.
    if (NoReferralHistoryFoundText) NoReferralHistoryFoundText->SetActive(false);
    auto* rows = ReferralRows::Instance();
    if (!rows) return;
    for (int i = 0; i < HistoryEntries; ++i)
        rows->ReferralHistoryEntriesInTable(reply.data[i].email, reply.data[i].amount, i);
}
