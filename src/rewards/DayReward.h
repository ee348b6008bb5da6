#pragma once
// One tile of the seven-day calendar: its coins, its day label and how it
// looks as a day gone by (ticked), today, or a day still to come.
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Result.h"

namespace engine {
class GameObject;
class Image;
class Text;
} // namespace engine

namespace Zephrane::Scripts::GameGUI {

class DayReward : public engine::Component {
public:
    engine::Ref<engine::GameObject> check;
    engine::Ref<engine::Image> image;
    std::string CurrentDay = "day_current";
    std::string AheadDay = "day_ahead";
    std::string PassedDay = "day_passed";
    engine::Ref<engine::Text> count; // its text is the tile's coins
    engine::Ref<engine::Text> textday;
    engine::Color colorCurrent = engine::Color::White();
    engine::Color colorPassed = engine::Color::White();
    engine::Color colorAhead = engine::Color::White();
    int day = 0;

    void SetPassedDay();
    void SetCurrentDay();
    void SetDayAhead();

    // The tile's coins; an error names the tile when its text is not a number.
    engine::Result<int> Amount() const;

private:
    void Look(const std::string& picture, engine::Color amountColour, bool ticked);
};

} // namespace Zephrane::Scripts::GameGUI
