/*
 * Counts down to the next life and adds lives to the game manager's counter, including for time
 * spent away. Update first waits for server time and a missing life, settles the time since the
 * stored exit once, then counts frame by frame. The remaining seconds live in the game manager, so
 * they are shared state, and the exit moment is recorded on disable, pause and quit.
 */
#include "level/LifeTimer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "clock/DateTime.h"
#include "clock/ServerTime.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "level/GUICounter.h"
#include "level/GameManager.h"
#include "platform/Preferences.h"

using Zephrane::Scripts::ServerTime;

thread_local float LifeTimer::TimeLeft = 0;

BW_REGISTER_COMPONENT(LifeTimer, "LifeTimer") {
    r.Field("text", &LifeTimer::text);
    r.Field("TotalTimeForRestLife", &LifeTimer::TotalTimeForRestLife);
    r.Message("OnApplicationPause", &LifeTimer::OnApplicationPause);
    r.Message("OnApplicationQuit", &LifeTimer::OnApplicationQuit);
}

void LifeTimer::Awake() {
    auto settings = GameSettings::Load(world().content());
    if (!settings) {
        engine::Log::Error("life timer keeps its default period: " + settings.error());
        return;
    }
    gameSettings = settings.value();
    // Hours, minutes and seconds fold into one period: 0 h, 30 min, 0 s gives 1800.
    TotalTimeForRestLife =
        static_cast<float>(gameSettings.TotalTimeForRestLifeHours * 3600 + gameSettings.TotalTimeForRestLifeMin * 60 +
                           gameSettings.TotalTimeForRestLifeSec);
}

// Clearing the flag makes the next Update settle the time since the exit before counting frames
// again.
void LifeTimer::OnEnable() { startTimer = false; }

void LifeTimer::Update() {
    if (!GameManager::Instance()) return;
    if (!startTimer) {
        if (ServerTimeReceived() && Lives() < gameSettings.CapOfLife && PassedTimeCheck()) startTimer = true;
    } else {
        CountDown(world().time().deltaTime);
    }
    TimeLeft = RestLifeTimer();
    RefreshLabel();
}

bool LifeTimer::ServerTimeReceived() const {
    const ServerTime* clock = ServerTime::THIS();
    return clock && clock->dateReceived;
}

bool LifeTimer::PassedTimeCheck() {
    GameManager::EnsureDateOfExit(world());
    const double elapsed = SecondsSinceExit();
    const int missing = gameSettings.CapOfLife - Lives();
    // With a period of 1800 s and 3 lives missing, more than 5400 s away refills the counter at
    // once. Returning false leaves the frame countdown off.
    if (elapsed > static_cast<double>(TotalTimeForRestLife) * missing) {
        if (GUICounter* counter = GameManager::Instance()->lives.get()) counter->RestoreDefault();
        RestLifeTimer() = 0;
        return false;
    }
    CountDown(static_cast<float>(elapsed));
    return true;
}

double LifeTimer::SecondsSinceExit() const {
    const auto exit = DateTime::ParseText(GameManager::DateOfExit);
    const ServerTime* clock = ServerTime::THIS();
    if (!exit || !clock) return 0; // an unreadable exit time credits nothing
    return clock->serverTime.SecondsSince(exit.value());
}

void LifeTimer::CountDown(float seconds) {
    float& rest = RestLifeTimer();
    // Zero or less means no countdown is under way, so a full period starts before the seconds
    // come off.
    if (rest <= 0) rest = TotalTimeForRestLife;
    rest -= seconds;
    // The life is granted with up to one second still left, and the next period then starts whole.
    if (rest <= 1.0f && Lives() < gameSettings.CapOfLife) {
        if (GUICounter* counter = GameManager::Instance()->lives.get()) counter->IncrementValue(1);
        rest = TotalTimeForRestLife;
    }
}

std::string LifeTimer::DisplayText() const {
    if (!GameManager::Instance() || Lives() >= gameSettings.CapOfLife) return "Full";
    const float rest = std::max(RestLifeTimer(), 0.f);
    char buffer[32];
    if (gameSettings.TotalTimeForRestLifeHours < 1) {
        const int minutes = static_cast<int>(std::floor(rest / 60));
        // Both parts round down: 125.7 s gives 2 minutes and 5 seconds, shown as 02:05.
        const int seconds = static_cast<int>(std::floor(rest - static_cast<float>(minutes) * 60));
        std::snprintf(buffer, sizeof buffer, "%02d:%02d", minutes, seconds);
    } else {
        const int hours = static_cast<int>(std::floor(rest / 3600));
        const int minutes = static_cast<int>(std::floor((rest - static_cast<float>(hours) * 3600) / 60));
        const int seconds =
            static_cast<int>(std::floor(rest - static_cast<float>(hours) * 3600 - static_cast<float>(minutes) * 60));
        std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", hours, minutes, seconds);
    }
    return buffer;
}

void LifeTimer::RefreshLabel() {
    value = DisplayText();
    engine::Text* label = text.get();
    if (!label) return;
    label->text = value;
    if (value != "Full") label->gameObject().SetActive(true);
}

// Leaving the screen updates only the exit time in memory, which is enough for a later enable in
// the same run; pause and quit also write preferences.
void LifeTimer::OnDisable() { RememberExit(false); }

void LifeTimer::OnApplicationPause(bool paused) {
    if (paused) RememberExit(true);
    else startTimer = false;
}

void LifeTimer::OnApplicationQuit() { RememberExit(true); }

void LifeTimer::RememberExit(bool store) {
    const ServerTime* clock = ServerTime::THIS();
    if (!GameManager::Instance() || !clock || !clock->dateReceived)
        return; // the zero date-time would credit two thousand years
    GameManager::DateOfExit = clock->serverTime.Text();
    if (!store) return;
    auto* prefs = world().Service<platform::Preferences>();
    if (!prefs) return;
    prefs->SetString("DateOfExit", GameManager::DateOfExit);
    // The remaining seconds are saved with the exit time because the elapsed time is subtracted
    // from them later.
    prefs->SetFloat("RestLifeTimer", RestLifeTimer());
    prefs->Save();
}

int LifeTimer::Lives() const {
    const GameManager* manager = GameManager::Instance();
    return manager ? manager->GetLife() : 0;
}

// Returns a reference, so writes change the manager's own value. Callers must check that the
// manager exists first.
float& LifeTimer::RestLifeTimer() const { return GameManager::Instance()->RestLifeTimer; }
