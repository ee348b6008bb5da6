/*
 * Runs the win popup from its reward sequence to the choice of the next screen.
 * ShowBeforeAnimation, which Present calls before the show animation starts, resets the stars,
 * begins lighting them and has the game manager grant the points. Next and Home both leave through
 * Popup's deferred hiding, so the new scene or dialog opens only after this popup has finished
 * hiding.
 */
#include "screens/MenuComplete.h"

#include <string>

#include "engine/Animator.h"
#include "engine/ComponentRegistry.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "leveldata/Level.h"
#include "leveldata/MapProgress.h"
#include "screens/PopupManager.h"
#include "screens/PopupStars.h"

namespace Zephrane::Scripts::Popups {

BW_REGISTER_COMPONENT(MenuComplete, "MenuComplete") {
    r.Base<Popup>();
    r.Field("stars", &MenuComplete::stars);
    r.Field("character", &MenuComplete::character);
    r.Field("scoreLabel", &MenuComplete::scoreLabel);
    r.Operation("Next", &MenuComplete::Next);
    r.Operation("Home", &MenuComplete::Home);
    r.Operation("ShowLeadboard", &MenuComplete::ShowLeadboard);
    r.Operation("AnimateCharacter", &MenuComplete::AnimateCharacter);
}

void MenuComplete::ShowBeforeAnimation() {
    PopupStars::ResetFastClock(world());
    PopupStars::HideAll(stars);
    StartCoroutine(PopupStars::LightOneByOne(&world(), stars, PopupStars::EarnedStars()));
    if (engine::Text* label = scoreLabel.get())
        if (const auto* level = LevelHandle::LevelManager::Instance()) label->text = std::to_string(level->Score());
    PlaySound("chime");
    GameManager* game = GameManager::Instance();
    // Stars, score and sound work without a game manager; points and the interstitial need one.
    if (!game) return;
    game->GivePoints();
    // The callback captures nothing and looks the manager up again, because it may be gone when
    // the delay ends.
    Invoke(
        [] {
            if (GameManager* later = GameManager::Instance()) later->InterstitialShowAds();
        },
        kInterstitialDelay);
}

void MenuComplete::Next() {
    // With no LevelManager the number below comes from progress, so a second tap during the hide
    // would move the player on two levels.
    if (hiding()) return;
    GameManager* game = GameManager::Instance();
    auto& progress = MapScripts::MapProgress::Of(world());
    const auto* level = LevelHandle::LevelManager::Instance();
    const int current = level ? level->levelNum : progress.CurrentLevel();
    if (IsLastLevel(current)) {
        // There is no level file to go on to: say so, and the player goes home from there.
        if (game) game->openNextLevel = false;
        const PopupManager* manager = PopupManager::Instance();
        if (manager && !manager->endOfLevels.empty()) Show("endOfLevels");
        else Home();
        return;
    }
    if (game) game->openNextLevel = true;
    // Progress moves on before the next screen is chosen, so whichever screen opens finds the new
    // number.
    progress.SetCurrentLevel(current + 1);
    const GameSettings settings = Settings();
    // With goMap on and afterLevel at 5, finishing level 4 opens level 5 directly, while finishing
    // level 5 goes home.
    if (settings.goMap && settings.afterLevel <= current) Home();
    else OpenScene("game");
}

// The manager's total wins when it is above zero; otherwise the level files are counted. With 50
// levels, level 49 gives 50 > 50, so play goes on, and level 50 gives 51 > 50, so it is the last.
bool MenuComplete::IsLastLevel(int level) const {
    const GameManager* game = GameManager::Instance();
    const int count =
        game && game->totalLevels > 0 ? game->totalLevels : LevelHandle::Level::CountLevels(world().content());
    return level + 1 > count;
}

void MenuComplete::Home() { QuitLevel(); }

// The leaderboard panel comes with the social kit; screens without it show nothing.
void MenuComplete::ShowLeadboard() {
    if (PopupManager* manager = PopupManager::Instance()) manager->Show("leadboard_menu");
}

void MenuComplete::AnimateCharacter() {
    engine::Animator* mascot = character.get();
    if (mascot && mascot->ready() && mascot->HasParameter("happy")) mascot->SetTrigger("happy");
}

} // namespace Zephrane::Scripts::Popups
