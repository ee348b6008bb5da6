#pragma once
// The cash-out lock after the day's withdrawal allowance is used: the button
// stays locked for a period counted against the time service's clock (the
// per-frame countdown only animates; when it runs out the time is fetched
// again), and a new day by the server lifts it. The lock lives in two
// preferences (DataName: the time of day it began, DataName_2: its day
// number), both read on the UTC clock so the phone's time zone cannot move it.
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class Button;
class Image;
class Text;
} // namespace engine

class TimeCashOutMnager : public engine::Component {
public:
    static TimeCashOutMnager* instance();

    engine::Ref<engine::Text> timeLabel;
    engine::Ref<engine::Button> timerButton;
    engine::Ref<engine::Image> _progress;
    int hours = 12;
    int minutes = 0;
    int seconds = 0;
    bool _timerComplete = false;
    bool _timerIsReady = false;
    double _startTime = 0;     // seconds of the day
    double _endTime = 0;       // the period, in seconds
    double _remainingTime = 0; // seconds
    double timer = 0;          // milliseconds
    float _value = 1.0f;
    std::string Timeformat;
    std::string DataName = "CashOutLock";
    std::string DataName_2 = "CashOutLockDay";

    void Start() override;
    void OnEnable() override;
    void Update() override;

    void rewardClicked();
    void enableButton();
    void disableButton();
    engine::Routine CheckTime();
    void validateTime();
    void updateTime();
    void _configTimerSettings();
    void setProgressWhereWeLeftOff();
    std::string GetRemainingTime(double x);
    void claimReward(int x);

    // HH:mm:ss (or the period's h:m:s) as seconds; negative when it is not a time of day.
    static double ParseTimeOfDay(const std::string& text);
    // The standard text of a span: [-][d.]hh:mm:ss
    static std::string SpanText(double seconds);

private:
    std::string Key() const;
    bool started_ = false;
    int checks_ = 0; // the latest check started; only it may apply its result
};
