/*
 * Runs the daily withdrawal lock, kept in two preferences: DataName holds the state and DataName_2
 * the day number. An empty DataName means no lock, "Standby" a click not yet stamped, and a time
 * of day a lock that began then. CheckTime waits for TimeManger's server time, then updateTime
 * stamps the lock, releases it on a later day or resumes the countdown. Update only draws that
 * countdown; when it runs out it asks for another check instead of unlocking by itself.
 */
#include "rewards/TimeCashOutMnager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Button.h"
#include "engine/ComponentRegistry.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "platform/Preferences.h"
#include "rewards/TimeManger.h"

BW_REGISTER_COMPONENT(TimeCashOutMnager, "TimeCashOutMnager") {
    r.Field("timeLabel", &TimeCashOutMnager::timeLabel);
    r.Field("timerButton", &TimeCashOutMnager::timerButton);
    r.Field("_progress", &TimeCashOutMnager::_progress);
    r.Field("hours", &TimeCashOutMnager::hours);
    r.Field("minutes", &TimeCashOutMnager::minutes);
    r.Field("seconds", &TimeCashOutMnager::seconds);
    r.Field("DataName", &TimeCashOutMnager::DataName);
    r.Field("DataName_2", &TimeCashOutMnager::DataName_2);
    r.Operation("rewardClicked", &TimeCashOutMnager::rewardClicked);
    r.Operation("enableButton", &TimeCashOutMnager::enableButton);
    r.Operation("disableButton", &TimeCashOutMnager::disableButton);
    r.Operation("validateTime", &TimeCashOutMnager::validateTime);
    r.Operation("claimReward", &TimeCashOutMnager::claimReward);
}

TimeCashOutMnager* TimeCashOutMnager::instance() { return engine::World::Current().Instance<TimeCashOutMnager>(); }

std::string TimeCashOutMnager::Key() const {
    auto* prefs = world().Service<platform::Preferences>();
    return prefs ? prefs->GetString(DataName, "") : std::string();
}

void TimeCashOutMnager::Start() {
    started_ = true;
    world().RegisterInstance(*this);
    if (Key().empty()) {
        engine::Log::Info("==> Enableing button");
        enableButton();
        return;
    }
    disableButton();
    StartCoroutine(CheckTime());
}

// Shown again (the withdraw panel reopened): a lock is compared with the
// server's time once more, so a server clock moved meanwhile is seen at once.
void TimeCashOutMnager::OnEnable() {
    // Until Start has run, the first check is left to it.
    if (!started_ || Key().empty()) return;
    disableButton();
    StartCoroutine(CheckTime());
}

void TimeCashOutMnager::rewardClicked() {
    engine::Log::Info("==> Claim Button Clicked");
    if (auto* prefs = world().Service<platform::Preferences>()) {
        // Saved before the check begins, so if the app closes while the time is being fetched, the
        // next Start finds "Standby" and carries on from there.
        prefs->SetString(DataName, "Standby");
        prefs->Save();
    }
    StartCoroutine(CheckTime());
}

void TimeCashOutMnager::enableButton() {
    if (engine::Button* button = timerButton.get()) button->interactable = true;
    if (engine::Text* label = timeLabel.get()) label->text = "*You can withdraw 200 sats in a day.";
}

void TimeCashOutMnager::disableButton() {
    if (engine::Button* button = timerButton.get()) button->interactable = false;
    if (engine::Text* label = timeLabel.get()) label->text = "Statas: Not ready";
}

engine::Routine TimeCashOutMnager::CheckTime() {
    // Numbers this check so that it can tell, after the wait, whether a newer one began. If checks
    // 4 and 5 overlap, 4 finds checks_ at 5 and gives way.
    const int check = ++checks_;
    disableButton();
    if (engine::Text* label = timeLabel.get()) label->text = "Checking the time";
    engine::Log::Info("==> Checking for new time");
    TimeManger* clock = TimeManger::sharedInstance();
    // Without a clock there is nothing to compare with, and the button stays disabled.
    if (!clock) co_return;
    co_await clock->getMyTime();
    if (check != checks_) co_return; // a later check is under way; it decides
    updateTime();
    engine::Log::Info("==> Time check complete!");
}

void TimeCashOutMnager::validateTime() {
    engine::Log::Info("==> Validating time to make sure no speed hack!");
    StartCoroutine(CheckTime());
}

void TimeCashOutMnager::updateTime() {
    auto* prefs = world().Service<platform::Preferences>();
    TimeManger* clock = TimeManger::sharedInstance();
    if (!prefs || !clock) return;
    const std::string s = Key();
    if (s == "Standby") {
        // Not awaited: the stamp below takes the time the clock holds now, which CheckTime has
        // already waited for.
        StartCoroutine(clock->getMyTime());
        prefs->SetString(DataName, clock->serverTimeUtc.TimeText());
        // The day goes with the time because a time of day alone can't tell today from yesterday.
        prefs->SetInt(DataName_2, clock->serverTimeUtc.DayNumber());
        prefs->Save();
        engine::Log::Info("Day had passed - configuring now");
        _configTimerSettings();
        return;
    }
    if (s.empty()) return; // the lock was removed while the check ran
    // For a lock set on day 100, day 101 releases it and day 100 goes on to the countdown. A
    // server day of 99 changes nothing, so the button stays as CheckTime left it, disabled.
    const int b = prefs->GetInt(DataName_2, 0), c = clock->serverTimeUtc.DayNumber();
    if (b < c) {
        engine::Log::Info("Day has passed");
        _timerComplete = true; // a countdown still running from before stops here
        // The old stamp stays in the preferences; the next click overwrites it with "Standby".
        enableButton();
    } else if (b > c) {
        engine::Log::Info("error with date");
    } else {
        engine::Log::Info("Same Day - configuring now");
        _configTimerSettings();
    }
}

void TimeCashOutMnager::_configTimerSettings() {
    TimeManger* clock = TimeManger::sharedInstance();
    _startTime = ParseTimeOfDay(Key());
    // The lock's length passes through the same parser as the stamp, so it must be under a day:
    // 23:59:59 gives 86399 seconds, while 24 hours gives -1.
    _endTime = ParseTimeOfDay(std::to_string(hours) + ":" + std::to_string(minutes) + ":" + std::to_string(seconds));
    if (!clock || _startTime < 0 || _endTime < 0) return; // not a time of day: stays locked
    StartCoroutine(clock->getMyTime());
    const double now = ParseTimeOfDay(clock->serverTimeUtc.TimeText());
    // A clock that went back within the day counts as no time passed, never as more lock.
    const double elapsed = std::max(0.0, now - _startTime);
    // With a stamp of 10:00:00, a two-hour lock and the time now 10:30:00, elapsed is 1800,
    // _remainingTime is 5400 seconds and timer is 5400000 milliseconds.
    _remainingTime = _endTime - elapsed;
    timer = _remainingTime * 1000.0;
    setProgressWhereWeLeftOff();
    engine::Log::Info("remainingTime: " + SpanText(_remainingTime));
    if (elapsed >= _endTime) {
        _timerComplete = true;
        enableButton();
    } else {
        _timerComplete = false;
        disableButton();
        // Later checks don't clear this flag; from here on _timerComplete is what stops and
        // resumes Update.
        _timerIsReady = true;
    }
}

void TimeCashOutMnager::setProgressWhereWeLeftOff() {
    // The fill is the share still to wait: 5400 of 7200 seconds gives 0.75.
    _value = _endTime > 0 ? static_cast<float>(std::clamp(_remainingTime / _endTime, 0.0, 1.0)) : 0.0f;
    if (engine::Image* image = _progress.get()) image->SetFillAmount(_value);
}

void TimeCashOutMnager::Update() {
    if (!_timerIsReady || _timerComplete || Key().empty() || _endTime <= 0) return;
    const float delta = world().time().deltaTime;
    // Each frame removes its share of the whole lock, so the fill empties in step with timer.
    _value -= static_cast<float>(delta / _endTime);
    if (engine::Image* image = _progress.get()) image->SetFillAmount(_value);
    timer -= delta * 1000.0;
    if (engine::Text* label = timeLabel.get())
        label->text = "Come back in " + GetRemainingTime(timer) + " to more Withdrawal";
    if (_value <= 0 && !_timerComplete) {
        // The local countdown only prompts a new server check. _timerComplete then keeps Update
        // from asking again on each frame while that check runs.
        validateTime();
        _timerComplete = true;
    }
}

// Drops part seconds and shows negative time as zero. 5400000 ms gives 01:30:00; from one day up
// the fields become days, hours and minutes, so 90000000 ms gives 01:01:00.
std::string TimeCashOutMnager::GetRemainingTime(double x) {
    const long long total = static_cast<long long>(std::max(0.0, x) / 1000.0);
    const long long days = total / 86400, hoursPart = total / 3600 % 24, minutesPart = total / 60 % 60;
    char out[32];
    if (days >= 1) std::snprintf(out, sizeof out, "%02lld:%02lld:%02lld", days, hoursPart, minutesPart);
    else std::snprintf(out, sizeof out, "%02lld:%02lld:%02lld", hoursPart, minutesPart, total % 60);
    Timeformat = out;
    return Timeformat;
}

void TimeCashOutMnager::claimReward(int x) { engine::Log::Info("YOU EARN " + std::to_string(x) + " REWARDS"); }

double TimeCashOutMnager::ParseTimeOfDay(const std::string& text) {
    int h = -1, m = -1, s = -1;
    char tail = 0;
    // The %c matches only if something follows the seconds, so "10:05:00x" counts four items and
    // is refused, as are "Standby" and an empty text. Single digits pass, which the unpadded lock
    // length needs.
    if (std::sscanf(text.c_str(), "%d:%d:%d%c", &h, &m, &s, &tail) != 3) return -1;
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return -1;
    return h * 3600.0 + m * 60.0 + s;
}

// Rounds to the nearest second, unlike GetRemainingTime, and works on the absolute value so that
// the sign appears once, in front. 93784 gives 1.02:03:04 and -5 gives -00:00:05.
std::string TimeCashOutMnager::SpanText(double seconds) {
    const bool negative = seconds < 0;
    long long total = static_cast<long long>(std::llround(std::fabs(seconds)));
    char out[48];
    const long long days = total / 86400;
    if (days > 0)
        std::snprintf(out, sizeof out, "%s%lld.%02lld:%02lld:%02lld", negative ? "-" : "", days, total / 3600 % 24,
                      total / 60 % 60, total % 60);
    else
        std::snprintf(out, sizeof out, "%s%02lld:%02lld:%02lld", negative ? "-" : "", total / 3600, total / 60 % 60,
                      total % 60);
    return out;
}
