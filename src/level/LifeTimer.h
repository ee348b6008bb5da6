#pragma once
// Regenerates lives over time, measured on the server clock so that moving the
// phone's clock gains nothing. The time away (since DateOfExit) is credited
// once when the server time arrives; from then on it counts with frame time.
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "level/GameSettings.h"

namespace engine {
class Text;
}

class LifeTimer : public engine::Component {
public:
    engine::Ref<engine::Text> text;
    static thread_local float TimeLeft;
    float TotalTimeForRestLife = 900.0f;
    bool startTimer = false;
    GameSettings gameSettings;
    std::string value;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    // Credits the time since DateOfExit; false when it refilled every life
    // (nothing left to count), true when the countdown should run on.
    bool PassedTimeCheck();
    void CountDown(float seconds);
    // The text the label shows: mm:ss (or hh:mm:ss) while lives are missing, "Full" when not.
    std::string DisplayText() const;

    void OnApplicationPause(bool paused);
    void OnApplicationQuit();

private:
    bool ServerTimeReceived() const;
    double SecondsSinceExit() const;
    int Lives() const;
    float& RestLifeTimer() const;
    void RefreshLabel();
    void RememberExit(bool store);
};
