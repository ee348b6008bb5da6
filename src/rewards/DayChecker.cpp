/*
 * Counts down to a stored target date, using device time plus an offset measured against the time
 * service. Start and CheckAgain both run Synchronise, which fetches the offset and then reads the
 * stored target and running flag. While StartNow is true, each Update compares the corrected time
 * with the target and redraws the label or ends the day. SetTime begins a new countdown by storing
 * its target and synchronising again.
 */
#include "rewards/DayChecker.h"

#include <cmath>
#include <cstdio>

#include "clock/HttpFetch.h"
#include "clock/TimeServiceReply.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "platform/Preferences.h"

namespace {
constexpr const char* kTargetDateKey = "TargetDate";
constexpr const char* kTimeStartNowKey = "TimeStartNow";
} // namespace

BW_REGISTER_COMPONENT(DayChecker, "DayChecker") {
    r.Field("dayDurationInSeconds", &DayChecker::dayDurationInSeconds);
    r.Field("remainingTimeText", &DayChecker::remainingTimeText);
    r.Field("serverTimeEndpoint", &DayChecker::serverTimeEndpoint);
    r.Operation("SetTime", &DayChecker::SetTime);
    r.Operation("ClearRemainingTimeText", &DayChecker::ClearRemainingTimeText);
}

void DayChecker::Start() { StartCoroutine(Synchronise(true)); }

engine::Routine DayChecker::Synchronise(bool showIdleText) {
    // The offset is awaited first, so a countdown resumed below starts from the corrected time.
    co_await FetchOffset();
    ResumeStoredCountdown(showIdleText);
}

void DayChecker::ResumeStoredCountdown(bool showIdleText) {
    // Only unreadable text stops here; with no stored target, targetDate keeps its value and the
    // routine goes on.
    if (!ReadStoredTarget()) return;
    auto* prefs = world().Service<platform::Preferences>();
    if (prefs && prefs->GetInt(kTimeStartNowKey, 0) == 1) StartNow = true;
    else if (showIdleText) SetLabel("*You can Cash Out once in a day.");
}

engine::Routine DayChecker::FetchOffset() {
    auto fetch = HttpFetch::Get(world(), serverTimeEndpoint);
    // The raw pointer stays valid during the wait because fetch lives in this routine's frame.
    co_await engine::WaitUntil([pending = fetch.get()] { return pending->done; });
    TakeOffset(*fetch);
}

void DayChecker::TakeOffset(const HttpFetch& fetch) {
    const auto parsed = ReadServiceTime(fetch, world().clock().LocalUtcOffsetSeconds());
    if (!parsed) {
        // After a failure the earlier offset stays in use; at first that is 0, which is plain
        // device time.
        engine::Log::Error("Failed to synchronize time with the server");
        return;
    }
    // A service time of 12:00:10 against a device time of 12:00:00 gives +10, which
    // GetSynchronizedTime adds back.
    timeOffset = parsed.value().SecondsSince(DateTime::LocalNow(world().clock()));
}

bool DayChecker::ReadStoredTarget() {
    auto* prefs = world().Service<platform::Preferences>();
    if (!prefs || !prefs->HasKey(kTargetDateKey)) return true;
    const auto stored = DateTime::ParseText(prefs->GetString(kTargetDateKey));
    if (!stored) {
        engine::Log::Error("stored cash-out target date is unreadable: " + stored.error());
        return false;
    }
    targetDate = stored.value();
    return true;
}

void DayChecker::CheckAgain() { StartCoroutine(Synchronise(false)); }

void DayChecker::Update() {
    if (StartNow) CheckDay();
}

DateTime DayChecker::GetSynchronizedTime() const { return DateTime::LocalNow(world().clock()).AddSeconds(timeOffset); }

void DayChecker::CheckDay() {
    const DateTime now = GetSynchronizedTime();
    engine::Log::Error(now.Text() + " " + targetDate.Text());
    // Reaching the target to the second already ends the day.
    if (now >= targetDate) DayOver();
    else DisplayRemainingTime(targetDate.SecondsSince(now));
}

void DayChecker::DayOver() {
    engine::Log::Info("The day is over!");
    if (auto* prefs = world().Service<platform::Preferences>()) prefs->SetInt(kTimeStartNowKey, 0);
}

void DayChecker::DisplayRemainingTime(double remainingSeconds) {
    // Whole days are left out: the label shows the hours part of the span only.
    const auto total = static_cast<long long>(std::floor(remainingSeconds));
    // 3725 seconds read 01:02:05. A span of 90000 seconds, 25 hours, reads 01:00:00, and exactly
    // 86400 reads 00:00:00.
    const long long hours = total / 3600 % 24, minutes = total / 60 % 60, seconds = total % 60;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", hours, minutes, seconds);
    SetLabel(std::string("Next day in: ") + buffer);
}

void DayChecker::SetTime() {
    targetDate = GetSynchronizedTime().AddSeconds(dayDurationInSeconds);
    SaveTargetDate();
}

void DayChecker::SaveTargetDate() {
    if (auto* prefs = world().Service<platform::Preferences>()) {
        prefs->SetString(kTargetDateKey, targetDate.Text());
        prefs->SetInt(kTimeStartNowKey, 1);
        prefs->Save();
    }
    // The new run finds the 1 stored above and sets StartNow, which is what gets the label
    // counting. It passes false, so the idle text is not written.
    CheckAgain();
}

void DayChecker::ClearRemainingTimeText() { SetLabel(""); }

void DayChecker::SetLabel(const std::string& text) {
    if (engine::Text* label = remainingTimeText.get()) label->text = text;
}
