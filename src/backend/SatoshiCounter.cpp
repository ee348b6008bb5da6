/*
 * Keeps the coin labels in step with the "coins" preference and builds the rows of the payout
 * list. The labels are polled on each update, so code that changes the total only has to write the
 * preference. Rows are clones of a hidden template placed by index, and they carry a fixed name by
 * which ClearPayoutRows finds them again. A reload therefore clears first and then adds rows from
 * index 0, as RestAPI::ShowTransactions does.
 */
#include "backend/SatoshiCounter.h"

#include <cstdio>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "platform/Preferences.h"

namespace {

// A missing child or a child without a text component is passed over silently, so a template may
// leave out columns.
void SetChildText(engine::GameObject& row, const char* child, const std::string& text) {
    if (auto* found = row.transform().Find(child))
        if (auto* label = found->gameObject().GetComponent<engine::Text>()) label->text = text;
}

} // namespace

SatoshiCounter* SatoshiCounter::Instance() {
    auto found = engine::World::Current().FindObjectsOfType<SatoshiCounter>(true);
    // With no counter in the world this is null, which callers have to test.
    return found.empty() ? nullptr : found.front();
}

std::string SatoshiCounter::Thousands(int coins) {
    if (coins < 1000) return std::to_string(coins);
    char text[48];
    // The %.15g format drops trailing zeros and keeps the digits that count: 1234 becomes "1.234K"
    // and 2000 becomes "2K".
    std::snprintf(text, sizeof text, "%.15gK", static_cast<double>(coins) / 1000.0);
    return text;
}

void SatoshiCounter::Update() {
    auto* preferences = world().Service<platform::Preferences>();
    const int coins = preferences ? preferences->GetInt("coins", 0) : 0;
    stoshi = coins;
    if (coins < 1000) {
        if (Stoshitxt) Stoshitxt->text = std::to_string(coins);
        if (pointsText) pointsText->text = std::to_string(coins);
        return;
    }
    // The second label keeps what it showed last.
    if (Stoshitxt) Stoshitxt->text = Thousands(coins);
}

void SatoshiCounter::PayoutEntriesInTable(const std::string& to, const std::string& amount, const std::string& market,
                                          int id, const std::string& status, int i) {
    (void)amount; // the row names the exchange where the amount would be
    if (!templateForPayout) return;
    // The template stays hidden as the pattern, which is why each copy is switched on separately
    // below.
    templateForPayout->SetActive(false);
    auto copy = world().Clone(*templateForPayout, containerForPayout.get());
    if (!copy.ok()) return engine::Log::Error(copy.error());
    engine::GameObject& row = *copy.value();
    // This name is the only mark ClearPayoutRows goes by; a row named otherwise would survive a
    // reload and lie under the new ones.
    row.name = kPayoutRowName;
    row.SetActive(true);
    if (auto* rect = row.GetComponent<engine::RectTransform>())
        rect->anchoredPosition = {rect->anchoredPosition.x, -kPayoutRowSpacing * static_cast<float>(i)};
    SetChildText(row, "idText", std::to_string(i + 1));
    SetChildText(row, "toText", to);
    SetChildText(row, "amountText", market);
    SetChildText(row, "hashText", std::to_string(id));
    SetChildText(row, "statusText", status);
}

void SatoshiCounter::ClearPayoutRows() {
    if (!containerForPayout) return;
    // Other children of the container, such as a template kept inside it under another name, are
    // left in place.
    for (auto* child : containerForPayout->transform().children())
        if (child->gameObject().name == kPayoutRowName) world().Destroy(child->gameObject());
}

void SatoshiCounter::unlockLevels() {
    auto* preferences = world().Service<platform::Preferences>();
    if (!preferences) return;
    preferences->SetInt("next_level", 200);
    preferences->Save();
}

BW_REGISTER_COMPONENT(SatoshiCounter, "SatoshiCounter") {
    r.Field("withDrawButton", &SatoshiCounter::withDrawButton);
    r.Field("templateForTrans", &SatoshiCounter::templateForTrans);
    r.Field("containerForTrans", &SatoshiCounter::containerForTrans);
    r.Field("templateForPayout", &SatoshiCounter::templateForPayout);
    r.Field("containerForPayout", &SatoshiCounter::containerForPayout);
    r.Field("templateForInvites", &SatoshiCounter::templateForInvites);
    r.Field("containerForInvites", &SatoshiCounter::containerForInvites);
    r.Field("templateForReferralHistory", &SatoshiCounter::templateForReferralHistory);
    r.Field("containerForReferralHistory", &SatoshiCounter::containerForReferralHistory);
    r.Field("templateForReferralHistoryNoti", &SatoshiCounter::templateForReferralHistoryNoti);
    r.Field("containerForReferralHistoryNoti", &SatoshiCounter::containerForReferralHistoryNoti);
    r.Field("Stoshitxt", &SatoshiCounter::Stoshitxt);
    r.Field("pointsText", &SatoshiCounter::pointsText);
    r.Operation("unlockLevels", &SatoshiCounter::unlockLevels);
}
