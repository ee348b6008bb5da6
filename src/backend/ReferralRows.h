#pragma once
// The rows of the referral lists: accepted invites (on the referral screen
// and on the notification panel) and the referral rewards. Each row is a
// copy of its template placed under its container, 170 units below the one
// before it.
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

class ReferralRows : public engine::Component {
public:
    static constexpr float kRowSpacing = 170.0f;

    engine::Ref<engine::GameObject> templateForInvites, containerForInvites;
    engine::Ref<engine::GameObject> templateForReferralHistory, containerForReferralHistory;
    engine::Ref<engine::GameObject> templateForReferralHistoryNoti, containerForReferralHistoryNoti;

    static ReferralRows* Instance();

    void Awake() override;
    void OnDestroy() override;

    void InviteEntriesInTable(std::string email, int i);
    void InviteEntriesInTableNoti(std::string email, int i);
    void ReferralHistoryEntriesInTable(std::string email, int amount, int i);

    static std::string InviteText(const std::string& email) { return email + " accepted your referral invite"; }
    static std::string RewardText(const std::string& email, int amount) {
        return email + " gave you " + std::to_string(amount) + " QEV as reward";
    }

private:
    void AddRow(engine::GameObject* rowTemplate, engine::GameObject* container, const char* child,
                const std::string& text, int i);
};
