/*
 * Sends the player from the home screen to the level grid, the map, the game or the play popup,
 * depending on the settings read at each tap.
 */
#include "screens/MainMenu.h"

#include "engine/ComponentRegistry.h"
#include "leveldata/MapProgress.h"
#include "screens/PopupManager.h"

namespace Zephrane::Scripts::Popups {

BW_REGISTER_COMPONENT(MainMenu, "MainMenu") {
    r.Base<Popup>();
    r.Operation("StartGame", &MainMenu::StartGame);
}

void MainMenu::StartGame() {
    const GameSettings settings = Settings();
    auto& progress = MapScripts::MapProgress::Of(world());
    switch (settings.mapType) {
        case MapTypes::GridLevels: OpenScene("grid"); break;
        // With afterLevel 3, current level 3 still opens "game" and level 4 opens "map".
        case MapTypes::ScrollingsMap: OpenScene(settings.afterLevel < progress.CurrentLevel() ? "map" : "game"); break;
        case MapTypes::NoMap:
            progress.SetCurrentLevel(progress.GetLastLevel());
            if (PopupManager* manager = PopupManager::Instance()) manager->Show("play1");
            break;
    }
}

} // namespace Zephrane::Scripts::Popups
