/*
 * Derives the limits for reported rewards from the game's own popup files and judges reports
 * against them. FromContent walks the component trees of two popups and keeps the largest amounts
 * found; Check compares a report's type and amount with those maxima and keeps no state.
 */
#include "RewardReportRules.h"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

namespace {

// A missing file gives null and broken JSON a discarded value instead of an exception. Neither is
// an object, so EachComponent finds nothing in it.
nlohmann::json Read(const std::filesystem::path& file) {
    std::ifstream in(file);
    return in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
}

// Every component of this type anywhere in a content object.
template <class Visit>
void EachComponent(const nlohmann::json& object, const char* type, Visit visit) {
    if (!object.is_object()) return;
    if (auto components = object.find("components"); components != object.end() && components->is_array())
        for (const auto& component : *components)
            if (component.is_object() && component.value("type", "") == type) visit(component);
    if (auto children = object.find("children"); children != object.end() && children->is_array())
        for (const auto& child : *children) EachComponent(child, type, visit);
}

int LargestDay(const nlohmann::json& popup) {
    int largest = 0;
    EachComponent(popup, "Text", [&](const nlohmann::json& text) {
        // The day tiles' amounts are the plain numbers among the popup's texts.
        const std::string shown = text.value("text", "");
        // Fewer than seven digits means at most 999999, which std::stoi can hold. From "Day 7",
        // "50" and "200" the result is 200, since the first has letters in it.
        if (!shown.empty() && shown.size() < 7 && std::all_of(shown.begin(), shown.end(), ::isdigit))
            largest = std::max(largest, std::stoi(shown));
    });
    return largest;
}

} // namespace

RewardReportRules RewardReportRules::FromContent(const std::filesystem::path& contentFolder) {
    RewardReportRules rules;
    // Without a readable popup this is 0, and Check then refuses every daily reward, as no amount
    // lies within 1 to 0.
    rules.dailyRewardMax = LargestDay(Read(contentFolder / "Popups" / "DailyReward.json"));
    const nlohmann::json wheel = Read(contentFolder / "Popups" / "BonusSpin.json");
    EachComponent(wheel, "RewardWheel", [&](const nlohmann::json& segment) {
        // A segment without a rewardType counts as 7; segments of other types do not raise the
        // limit.
        if (segment.value("rewardType", 7) == 7) rules.spinPrizeMax = std::max(rules.spinPrizeMax, segment.value("count", 0));
    });
    EachComponent(wheel, "BonusSpin", [&](const nlohmann::json& spin) {
        if (auto prices = spin.find("spinPrice"); prices != spin.end() && prices->is_array())
            for (const auto& price : *prices)
                if (price.is_number_integer()) rules.spinPriceMax = std::max(rules.spinPriceMax, price.get<int>());
    });
    return rules;
}

// The once-a-day verdict is only a label here, and the caller has to enforce it.
RewardReportRules::Verdict RewardReportRules::Check(std::string_view type, std::int32_t amount) const {
    auto within = [amount](int low, int high) { return amount >= low && amount <= high; };
    if (type == "DAILY_REWARD") return within(1, dailyRewardMax) ? Verdict::OncePerServerDay : Verdict::OutOfBounds;
    if (type == "BONUS_SPIN") return within(1, spinPrizeMax) ? Verdict::Allowed : Verdict::OutOfBounds;
    // A price is reported as a negative amount: with spinPriceMax at 30, -30 to -1 pass, while 0
    // and -31 are out of bounds.
    if (type == "SPIN_PRICE") return within(-spinPriceMax, -1) ? Verdict::Allowed : Verdict::OutOfBounds;
    return Verdict::Allowed;
}
