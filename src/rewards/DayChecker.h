#pragma once
// The cash-out screen's 24-hour countdown. The device clock is corrected once
// by the time service's answer and then counted on, so a countdown keeps
// running between synchronisations without a request every frame.
#include <string>

#include "clock/DateTime.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class Text;
}
struct HttpFetch;

class DayChecker : public engine::Component {
public:
    float dayDurationInSeconds = 86400;
    engine::Ref<engine::Text> remainingTimeText;
    DateTime targetDate = DateTime::MinValue();
    double timeOffset = 0; // seconds: time service minus device
    bool StartNow = false;
    std::string serverTimeEndpoint = "https://127.0.0.1:48620/api/ip";

    void Start() override;
    void Update() override;

    void SetTime();
    void ClearRemainingTimeText();
    DateTime GetSynchronizedTime() const;
    void CheckDay();
    void DayOver();
    void DisplayRemainingTime(double remainingSeconds);
    void SaveTargetDate();
    void CheckAgain();

private:
    engine::Routine Synchronise(bool showIdleText);
    engine::Routine FetchOffset();
    void TakeOffset(const HttpFetch& fetch);
    void ResumeStoredCountdown(bool showIdleText);
    // False when a stored target cannot be read: the routine stops there.
    bool ReadStoredTarget();
    void SetLabel(const std::string& text);
};
