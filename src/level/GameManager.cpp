/*
 * Holds the state that outlasts a scene: the exit time, the life timer, the level total and the
 * game settings. Awake registers the instance and runs StartUp, which restores the stored values;
 * pausing or quitting writes the exit time back through RememberExit. Coins and lives are read and
 * spent through a counter when one is found, otherwise straight in the preferences. Refused
 * spending and level choices open popups through ShowPopup, which logs a warning when there is no
 * popup manager.
 */
#include "level/GameManager.h"

#include <algorithm>

#include "clock/DateTime.h"
#include "clock/ServerTime.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "level/BoostSettings.h"
#include "level/GUICounter.h"
#include "level/PopupRequests.h"
#include "leveldata/MapProgress.h"
#include "platform/Audio.h"
#include "platform/Preferences.h"

namespace {
// These keys name data already stored on players' devices. Renaming one makes the old value
// unreachable; a new name for NotFirstTime would run FirstTimePlay again and reset the booster
// units.
constexpr const char* kDateOfExitKey = "DateOfExit";
constexpr const char* kRestLifeTimerKey = "RestLifeTimer";
constexpr const char* kNotFirstTimeKey = "NotFirstTime";
constexpr const char* kOpenLevelTestKey = "OpenLevelTest";

// The server clock's reading as stored text. Until the clock has heard from its
// time script it still reads the zero date-time, which would credit two
// thousand years of regeneration; the device clock stands in until then.
std::string ServerTimeText(engine::World& world) {
    auto* clock = Zephrane::Scripts::ServerTime::THIS();
    if (clock && clock->dateReceived) return clock->serverTime.Text();
    return DateTime::LocalNow(world.clock()).Text();
}
} // namespace

// Kept per thread: code on another thread sees its own copy, empty until it is filled there.
thread_local std::string GameManager::DateOfExit;

BW_REGISTER_COMPONENT(GameManager, "GameManager") {
    r.Field("coins", &GameManager::coins);
    r.Field("lives", &GameManager::lives);
    r.Field("totalLevels", &GameManager::totalLevels);
    r.Operation("GivePoints", &GameManager::GivePoints);
    r.Operation("InterstitialShowAds", &GameManager::InterstitialShowAds);
    r.Operation("OpenMenuPlay", &GameManager::OpenMenuPlay);
    r.Operation("FirstTimePlay", &GameManager::FirstTimePlay);
    r.Message("OnApplicationPause", &GameManager::OnApplicationPause);
    r.Message("OnApplicationQuit", &GameManager::OnApplicationQuit);
}

GameManager* GameManager::Instance() { return engine::World::Current().Instance<GameManager>(); }

void GameManager::Awake() {
    // When registration is refused the whole game object goes, and the return keeps StartUp from
    // reading the stored exit time over the current one.
    if (!world().RegisterInstance(*this)) {
        world().Destroy(gameObject());
        return;
    }
    world().time().targetFrameRate = 60;
    world().DontDestroyOnLoad(gameObject());
    StartUp();
}

void GameManager::StartUp() {
    auto* prefs = world().Service<platform::Preferences>();
    const bool onMain = world().activeSceneName() == "main";
    // Once per player: the game opens on the start screen, never on "main", so
    // waiting for "main" in the first two sessions would grant nothing at all.
    if (prefs && prefs->GetInt(kNotFirstTimeKey, 0) == 0) FirstTimePlay();
    if (prefs) {
        DateOfExit = prefs->GetString(kDateOfExitKey, "");
        RestLifeTimer = prefs->GetFloat(kRestLifeTimerKey, 0.f);
    }
    // Has to follow the read above: a new player's stored text is empty and is filled here with
    // the present time. Filled earlier, it would be overwritten by the empty text.
    EnsureDateOfExit(world());
    // The files are counted only when no total has been set, so a value given to the field wins.
    if (totalLevels == 0) totalLevels = world().content().CountFiles("Levels");
    if (prefs && onMain) {
        prefs->SetInt(kOpenLevelTestKey, 0);
        prefs->Save();
    }
    // A failed load is logged and the game goes on with the values gameSettings already holds.
    auto settings = GameSettings::Load(world().content());
    if (settings) gameSettings = settings.value();
    else engine::Log::Error("game settings not loaded: " + settings.error());
}

void GameManager::EnsureDateOfExit(engine::World& world) {
    // A stored zero date-time counts as unset, just like an empty text.
    if (DateOfExit.empty() || DateOfExit == DateTime::MinValue().Text()) DateOfExit = ServerTimeText(world);
}

// The bound counter wins, then the first one found with the same saveName. Null tells the caller
// to use the preferences. A counter is preferred because changing it saves the value and also
// updates the labels; writing the preference alone would leave a visible label behind.
GUICounter* GameManager::ScreenCounter(const engine::Ref<GUICounter>& bound, std::string_view saveName) const {
    if (GUICounter* counter = bound.get()) return counter;
    for (GUICounter* counter : world().FindObjectsOfType<GUICounter>())
        if (counter->saveName == saveName) return counter;
    return nullptr;
}

// Without a counter on screen the stored value itself changes, never below 0.
void GameManager::AddToStoredCounter(std::string_view saveName, int amount) {
    auto* prefs = world().Service<platform::Preferences>();
    if (!prefs) return;
    // With 3 stored and an amount of -5 the result is 0, the same as a counter would give.
    prefs->SetInt(saveName, std::max(0, prefs->GetInt(saveName, 0) + amount));
    prefs->Save();
}

int GameManager::GetCoins() const {
    if (const GUICounter* counter = ScreenCounter(coins, "coins")) return counter->GetValue();
    auto* prefs = world().Service<platform::Preferences>();
    return prefs ? prefs->GetInt("coins", 0) : 0;
}

int GameManager::GetLife() const {
    if (const GUICounter* counter = ScreenCounter(lives, "life")) return counter->GetValue();
    auto* prefs = world().Service<platform::Preferences>();
    return prefs ? prefs->GetInt("life", 0) : 0;
}

bool GameManager::Purchasing(int cost) {
    // Checked before anything is taken, because both ways of paying stop at 0: without this, 30
    // coins would buy something that costs 50. A false result means no coins were taken.
    if (GetCoins() < cost) {
        ShowPopup("coins_shop");
        return false;
    }
    if (GUICounter* counter = ScreenCounter(coins, "coins")) counter->DecrementValue(cost);
    else AddToStoredCounter("coins", -cost);
    return true;
}

bool GameManager::SpendLife(int lifeCost, bool checkLife) {
    if (GetLife() < lifeCost) {
        // With too few lives, checkLife decides between refusing and letting the caller go on. A
        // true result therefore does not prove that a life was spent: 0 lives at cost 1 with
        // checkLife false gives true and takes nothing.
        if (!checkLife) return true;
        ShowPopup("life_shop");
        return false;
    }
    if (GUICounter* counter = ScreenCounter(lives, "life")) counter->DecrementValue(lifeCost);
    else AddToStoredCounter("life", -lifeCost);
    return true;
}

bool GameManager::CheckLife() {
    if (GetLife() >= 1) return true;
    ShowPopup("life_shop");
    return false;
}

bool GameManager::IsLifeFull() const { return GetLife() == gameSettings.CapOfLife; }

void GameManager::GivePoints() { world().SendMessage("PlayFab_New", "GiveSomething"); }

void GameManager::InterstitialShowAds() { world().SendMessage("AdsManager", "ShowApplovinInterstitialAd"); }

void GameManager::OnLevelClicked(int number, bool overlayUnderPointer, bool popupOpen) {
    // An overlay under the pointer swallows the click except in the "grid" scene; an open popup
    // blocks it in every scene.
    if (overlayUnderPointer && world().activeSceneName() != "grid") return;
    if (popupOpen) return;
    if (auto* audio = world().Service<platform::Audio>()) audio->PlayOneShot("click");
    OpenMenuPlay(number);
}

void GameManager::OpenMenuPlay(int number) {
    engine::Log::Info("open menu play");
    // Set before the popup is requested, so whatever reads MapProgress from then on finds the
    // chosen level.
    Zephrane::MapScripts::MapProgress::Of(world()).SetCurrentLevel(number);
    // OnLevelReached opens the popup only while this flag is set, so clearing it makes one request
    // good for one opening.
    openNextLevel = false;
    ShowPopup("play1");
}

void GameManager::OnLevelReached(int lastReachedLevel) {
    // The bound stops the popup after the last level: with 50 levels, reaching 51 opens nothing.
    if (openNextLevel && lastReachedLevel <= totalLevels && gameSettings.openMenuPlay) OpenMenuPlay(lastReachedLevel);
}

// Writes startCount over whatever units are stored, so a further call resets what the player owns.
// The flag set at the end is what keeps StartUp from calling it again.
void GameManager::FirstTimePlay() {
    auto* prefs = world().Service<platform::Preferences>();
    if (!prefs) return;
    // Every booster starts with its first-play units.
    if (auto boosts = Zephrane::Scripts::Boosts::BoostSettings::Load(world().content()))
        for (const auto& entry : boosts->boosts) prefs->SetInt(entry.name, entry.startCount);
    else engine::Log::Error(boosts.error());
    prefs->SetInt(kNotFirstTimeKey, 1);
    prefs->Save();
}

void GameManager::OnApplicationPause(bool paused) {
    if (paused) RememberExit();
}

void GameManager::OnApplicationQuit() { RememberExit(); }

void GameManager::RememberExit() {
    // The static copy is refreshed even without preferences, so it stays current for the running
    // game.
    DateOfExit = ServerTimeText(world());
    auto* prefs = world().Service<platform::Preferences>();
    if (!prefs) return;
    prefs->SetString(kDateOfExitKey, DateOfExit);
    // Only a timer above 0 is written; otherwise the value stored earlier stays and is what the
    // next StartUp reads.
    if (RestLifeTimer > 0) prefs->SetFloat(kRestLifeTimerKey, RestLifeTimer);
    // Saved at once, since the process may end after a pause or quit without another chance to
    // write.
    prefs->Save();
}

void GameManager::ShowPopup(std::string_view name) {
    if (auto* popups = Zephrane::Scripts::Popups::PopupRequests::Current()) {
        popups->ShowPopup(name);
        return;
    }
    engine::Log::Warning("no popup manager to open " + std::string(name));
}
