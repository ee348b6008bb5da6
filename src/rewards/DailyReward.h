#pragma once
// The seven-day calendar of the home screen: signed-in players collect the
// next day's coins once a day (the popup manager decides when it opens);
// after the seventh day it starts again at day one. The coins are reported
// to the backend, which credits one daily reward per account and server day.
#include <vector>

#include "engine/Event.h"
#include "engine/Ref.h"
#include "rewards/DayReward.h"
#include "screens/Popup.h"

namespace engine {
class Text;
}

namespace Zephrane::Scripts::GameGUI {

class DailyReward : public Popups::Popup {
public:
    static constexpr const char* kReportType = "DAILY_REWARD";

    std::vector<engine::Ref<DayReward>> days;
    engine::Ref<engine::Text> description;
    int currentDay = 0;
    std::string signatureForScore; // the last report's signed text

    void ShowBeforeAnimation() override;
    void OnDisable() override;

    void CheckDaily();
    void Ok();

private:
    void ShowDescription(int amount);
    engine::Subscription waitForServerDate_;
};

} // namespace Zephrane::Scripts::GameGUI
