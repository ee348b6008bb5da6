/*
 * Gives a calendar tile one of three looks and reads its coin amount out of its own label. The
 * three setters differ only in the picture, colour and tick they hand to Look. Since the label's
 * text is also the amount that gets paid, it has to hold bare digits.
 */
#include "rewards/DayReward.h"

#include <charconv>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Text.h"

namespace Zephrane::Scripts::GameGUI {

BW_REGISTER_COMPONENT(DayReward, "DayReward") {
    r.Field("check", &DayReward::check);
    r.Field("image", &DayReward::image);
    r.Field("CurrentDay", &DayReward::CurrentDay);
    r.Field("AheadDay", &DayReward::AheadDay);
    r.Field("PassedDay", &DayReward::PassedDay);
    r.Field("count", &DayReward::count);
    r.Field("textday", &DayReward::textday);
    r.Field("colorCurrent", &DayReward::colorCurrent);
    r.Field("colorPassed", &DayReward::colorPassed);
    r.Field("colorAhead", &DayReward::colorAhead);
    r.Field("day", &DayReward::day);
    r.Operation("SetPassedDay", &DayReward::SetPassedDay);
    r.Operation("SetCurrentDay", &DayReward::SetCurrentDay);
    r.Operation("SetDayAhead", &DayReward::SetDayAhead);
}

// Each part is optional: a missing image, label or tick is skipped and the others still change.
void DayReward::Look(const std::string& picture, engine::Color amountColour, bool ticked) {
    if (engine::Image* tile = image.get()) tile->sprite = picture;
    if (engine::Text* amount = count.get()) amount->color = amountColour;
    if (engine::GameObject* tick = check.get()) tick->SetActive(ticked);
}

void DayReward::SetPassedDay() { Look(PassedDay, colorPassed, true); }
void DayReward::SetCurrentDay() { Look(CurrentDay, colorCurrent, false); }
void DayReward::SetDayAhead() { Look(AheadDay, colorAhead, false); }

engine::Result<int> DayReward::Amount() const {
    const engine::Text* amount = count.get();
    const std::string text = amount ? amount->text : std::string();
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be one number of 0 or more: "250" gives 250, while "250 coins", " 250",
    // "-5", an empty label and a number too large for int are errors. The message counts days from
    // 1, so day 0 is named as day 1.
    if (error != std::errc() || end != text.data() + text.size() || value < 0)
        return engine::Error{"daily reward day " + std::to_string(day + 1) + ": count \"" + text +
                             "\" is not a number of coins"};
    return value;
}

} // namespace Zephrane::Scripts::GameGUI
