#pragma once
// The one object that lives for the whole run: coin and life counters, the
// boosters chosen for the next level, where a rewarded video pays, and the
// jumps between screens. A second game manager (a screen that carries one
// too) removes itself.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "level/GameSettings.h"

class GUICounter;

class GameManager : public engine::Component {
public:
    static GameManager* Instance();

    std::string str_rewardedType;
    engine::Ref<GUICounter> coins;
    engine::Ref<GUICounter> lives;
    // Booster type numbers: chosen in the level-start popup / armed in play.
    std::vector<int> boostTypes;
    std::vector<int> boostTypesGame;
    static thread_local std::string DateOfExit; // one per world's thread: replays run side by side
    float RestLifeTimer = 0;
    int restartedLevel = 0;
    bool win = false;
    bool openNextLevel = false;
    int totalLevels = 0;
    GameSettings gameSettings;

    void Awake() override;

    int GetCoins() const;
    int GetLife() const;
    bool Purchasing(int cost);
    bool SpendLife(int lifeCost, bool checkLife);
    bool CheckLife();
    bool IsLifeFull() const;
    void GivePoints();
    void InterstitialShowAds();
    // The map's level-selected event; overlayUnderPointer / popupOpen say what the map saw.
    void OnLevelClicked(int number, bool overlayUnderPointer, bool popupOpen);
    void OpenMenuPlay(int number);
    void OnLevelReached(int lastReachedLevel);
    void FirstTimePlay();

    // The app going to the background (paused true) and quitting: the time away is credited to lives.
    void OnApplicationPause(bool paused);
    void OnApplicationQuit();

    // DateOfExit set to the server time when it is empty or still the zero date-time.
    static void EnsureDateOfExit(engine::World& world);

private:
    void StartUp();
    void RememberExit();
    void ShowPopup(std::string_view name);
    // The counter on the current screen that keeps this preference ("coins", "life"), if any.
    GUICounter* ScreenCounter(const engine::Ref<GUICounter>& bound, std::string_view saveName) const;
    void AddToStoredCounter(std::string_view saveName, int amount);
};
