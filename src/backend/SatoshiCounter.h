#pragma once
// The coin labels of the withdraw screen (the count below 1000, then
// thousands with a "K") and the rows of its lists: one transaction row per
// withdrawal with where it went, the exchange, its id and status.
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class Text;
}

class SatoshiCounter : public engine::Component {
public:
    static constexpr const char* kPayoutRowName = "payout(Clone)";
    static constexpr float kPayoutRowSpacing = 120.f;

    engine::Ref<engine::GameObject> withDrawButton;
    engine::Ref<engine::GameObject> templateForTrans, containerForTrans, templateForPayout, containerForPayout;
    engine::Ref<engine::GameObject> templateForInvites, containerForInvites, templateForReferralHistory,
        containerForReferralHistory, templateForReferralHistoryNoti, containerForReferralHistoryNoti;
    double stoshi = 0;
    engine::Ref<engine::Text> Stoshitxt, pointsText;

    static SatoshiCounter* Instance();

    void Update() override;

    // One transaction row, i from 0, at i x -120 in containerForPayout.
    void PayoutEntriesInTable(const std::string& to, const std::string& amount, const std::string& market, int id,
                              const std::string& status, int i);
    void ClearPayoutRows();
    // Opens every level up to 200 on the map ("next_level").
    void unlockLevels();

    // 999 -> "999", 1500 -> "1.5K", 50000 -> "50K".
    static std::string Thousands(int coins);
};
