#include "screens/TutorialManager.h"

#include "board/Field.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "level/LevelManager.h"

namespace Zephrane::Scripts {

using LevelHandle::Field;
using LevelHandle::LevelManager;

void TutorialManager::Awake() {
    auto settings = TutorialSettings::Load(world().content());
    if (settings) tutorialLevels = std::move(settings).value().tutorials;
    else engine::Log::Error(settings.error());  // without the list every level simply starts
}

void TutorialManager::OnEnable() {
    index = -1;
    LevelManager::OnGamestateChanged.Subscribe(*this, [this](GameState state) { CheckGameState(state); });
}

void TutorialManager::CheckGameState(GameState state) {
    if (state == GameState::PrepareTutorial) CheckTutorial();
}

void TutorialManager::CheckTutorial() {
    auto* manager = LevelManager::Instance();
    auto* field = Field::Instance();
    const bool aiPlays = field && field->AI();
    if (manager && !aiPlays) {
        for (const TutorialLevel& entry : tutorialLevels) {
            if (entry.level != manager->levelNum) continue;
            tut = &entry;
            ShowNextTutorial();
            return;
        }
    }
    StartGame();
}

void TutorialManager::StartGame() {
    if (auto* manager = LevelManager::Instance()) manager->SetGameState(GameState::Playing);
}

// Steps through the level's windows; once none is left the level is played.
void TutorialManager::ShowNextTutorial() {
    ++index;
    if (!tut || index >= static_cast<int32_t>(tut->windows.size())) {
        StartGame();
        return;
    }
    if (auto* manager = LevelManager::Instance()) manager->SetGameState(GameState::SwitchTutorial);
    // The window itself shows over the board and asks for the next one when its step is done.
    world().BroadcastMessage("ShowTutorialWindow", tut->windows[static_cast<std::size_t>(index)]);
}

BW_REGISTER_COMPONENT(TutorialManager, "TutorialManager") {
    r.Operation("ShowNextTutorial", &TutorialManager::ShowNextTutorial);
}

} // namespace Zephrane::Scripts
